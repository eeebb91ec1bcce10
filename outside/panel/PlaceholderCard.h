// Cards the panel hosts without showing them yet: an empty frame of the card's width that keeps its setup
// string exactly as given and writes it back unchanged.
#pragma once

#include "cards/frame/Card.h"

namespace lv {

class PlaceholderCard : public Card {
    Q_OBJECT
public:
    PlaceholderCard(const QString& setupString, int width, QWidget* parent = nullptr);

    void ShowData(const QList<Single>&, const QStringList&, const QList<bool>&) override {}
    void InitLanguage(const QStringList&) override {}
    QString GetSetupString() const override { return setup_; }

protected:
    void cardResized() override { drawFrame(); }

private:
    void drawFrame();
    QString setup_;
};

} // namespace lv
