// QMessageBox and QFileDialog for lv::Messages.
#include "platform/gui/DesktopMessages.h"

#include "platform/Messages.h"
#include "platform/system/Service.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace lv {

namespace {

MessageAnswer showBox(const MessageRecord& record)
{
    QMessageBox::StandardButtons buttons;
    switch (record.buttons) {
    case MessageButtons::Ok: buttons = QMessageBox::Ok; break;
    case MessageButtons::OkCancel: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MessageButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MessageButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    const QString title = record.title.isEmpty() ? QGuiApplication::applicationDisplayName() : record.title;
    QMessageBox box(QMessageBox::NoIcon, title, record.text, buttons);
    const int pressed = box.exec();
    // Closed without a button (the program stops): as cancelled.
    if (!box.clickedButton())
        return Messages::cancelAnswer(record.buttons);
    switch (pressed) {
    case QMessageBox::Cancel: return MessageAnswer::Cancel;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return MessageAnswer::Ok;
    }
}

QString askFile(bool save, const QString& title, const QString& folder, const QString& filter)
{
    const QString qt = DesktopMessages::qtFilter(filter);
    return save ? QFileDialog::getSaveFileName(nullptr, title, folder, qt) : QFileDialog::getOpenFileName(nullptr, title, folder, qt);
}

// Every shown modal window (message box, file dialog, calendar, schedule window) closes: a dialog as
// cancelled, another window as by its close box. Each handler waiting on one then goes on.
void closeModalWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isModal())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
}

} // namespace

QString DesktopMessages::qtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses of the description.
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i].section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

bool DesktopMessages::install()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || Service::runsAsService())
        return false;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    Messages::installDesktop(showBox, askFile, closeModalWindows);
    return true;
}

} // namespace lv
