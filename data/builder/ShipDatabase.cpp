// lvshipdb: build tool that writes one shipped database file.
//   lvshipdb <target.mdb> <schema.sql> [<table> <rows.tsv>]...
#include "data/builder/DatabaseBuilder.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// Collects the table and file pairs from the command line, passes them to buildDatabase and turns
// its failure text into an exit code: 2 for wrong usage, 1 for a failed build.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // An even count guarantees that args[i + 1] exists for each pair.
    if (args.size() < 2 || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: lvshipdb <target.mdb> <schema.sql> [<table> <rows.tsv>]...\n");
        return 2;
    }
    QList<lv::build::RowSource> sources;
    for (int i = 2; i < args.size(); i += 2)
        sources.append({args[i], args[i + 1]});
    const QString failure = lv::build::buildDatabase(args[0], args[1], sources);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "lvshipdb: %s\n", qPrintable(failure));
        return 1;
    }
    return 0;
}
