// The start-up every gallery program shares. A gallery renders windows of the suite with sample data to PNG
// files for a look (scripts/gallery runs them all into one folder and writes an index page):
//
//   <gallery> <folder> [language...]     languages: en tw zh ko fr es pt de it nl ja (all eleven when
//                                        none is given)
//
// GalleryRun puts Qt on its offscreen platform unless QT_QPA_PLATFORM says otherwise, makes the
// application, keeps message boxes in the log, reads the command line, and counts and lists the pictures
// written; main returns finish(). Pictures are named <subject>-<language>[-<state or size>].png, so the
// index page can set the languages of one subject side by side.
#pragma once

#include "platform/Values.h"

#include <QApplication>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace lv::gallery {

struct GalleryLanguage {
    QString code;  // en, tw, zh, ...
    Integer column; // its column of the language table (Lang0..Lang10)
};

// All eleven languages of the language table, by column: en, tw (Chinese, traditional), zh, ko, fr, es, pt,
// de, it, nl, ja. A gallery draws them all, or those its command line names.
const std::vector<GalleryLanguage>& tableLanguages();

// The two sizes a resizable window is rendered at: as it opens on a small screen, and on a large one.
QList<QSize> gallerySizes();

class GalleryRun {
public:
    // `usage` is the part of the usage line after the program name; empty: "<folder> [language...]".
    GalleryRun(int& argc, char** argv, const char* program, const QString& usage = {});
    GalleryRun(const GalleryRun&) = delete;
    GalleryRun& operator=(const GalleryRun&) = delete;

    // False when the command line named no folder (or began with a switch the gallery did not take):
    // main then returns usage().
    bool ok() const { return ok_; }
    // Prints the usage line; 2.
    int usage() const;
    // The arguments after the program name, as given (for galleries with switches of their own).
    QStringList arguments() const { return arguments_; }
    // The output folder, absolute and made.
    QString folder() const { return folder_; }
    // The chosen languages, in the order asked; codes that are not one of the eleven are left out with a
    // warning.
    std::vector<GalleryLanguage> languages() const { return languages_; }
    // folder()/<name>
    QString file(const QString& name) const;

    // Grabs the widget to the file; true when written (the file's path is listed). Texts the widget cuts off
    // are listed on stderr ("clipped: ...").
    bool save(QWidget& widget, const QString& path);
    // Lists a file written by other code; empty paths (a failed render) are passed over.
    void written(const QString& path);
    void written(const QStringList& paths);

    // 0 when at least one picture was written, else 1.
    int finish() const;

private:
    std::unique_ptr<QApplication> app_;
    QString program_;
    QString usage_;
    bool ok_ = false;
    QStringList arguments_;
    QString folder_;
    std::vector<GalleryLanguage> languages_;
    int count_ = 0;
};

} // namespace lv::gallery
