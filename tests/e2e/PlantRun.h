// A plantsim plant and the Lumivolta that polls it, in a program folder (and home) of their own, so that
// several run side by side: the base of the end-to-end tests that watch one plant's line and database.
#pragma once

#include "tests/e2e/Data1Rows.h"
#include "tests/e2e/E2eProcess.h"
#include "tests/support/TempProgramFolder.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <memory>

namespace lv::test {

class PlantRun {
public:
    PlantRun() : database(stageData1(home.path(), QStringLiteral(LUMIVOLTA_PATH))) {}

    // Starts plantsim with `words` after the folder, start time and speed it always takes.
    void startPlant(const QStringList& words)
    {
        const QStringList always{"--folder", home.path(), "--start", "2024-06-21 12:00", "--speed", "0"};
        sim = std::make_unique<Program>(QStringLiteral(PLANTSIM_PATH), always + words, home.path(), ownHome());
    }
    // Starts Lumivolta once the plant is ready; false when the database could not be staged or the plant
    // did not come up.
    bool startLumivolta()
    {
        if (database.isEmpty() || !sim->waitForOutput(QStringLiteral("plantsim: ready"), 10000))
            return false;
        lumivolta = std::make_unique<Program>(QStringLiteral(LUMIVOLTA_PATH), QStringList{}, home.path(), ownHome());
        return true;
    }
    QProcessEnvironment ownHome() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), home.path());
        return env;
    }
    QString report() { return sim->report() + QLatin1Char('\n') + (lumivolta ? lumivolta->report() : QString()); }

    TempProgramFolder home;
    QString database;
    std::unique_ptr<Program> sim;
    std::unique_ptr<Program> lumivolta;
};

} // namespace lv::test
