#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The reports of failures: the one around each handler, after which the program goes on,
// and the last-chance report of a failure that escapes start-up.
namespace ErrorReport {

// What a report needs of the application object: the title for its caption, and the main
// window that it is kept with when no modal window is open.
class Host
{
public:
    virtual QString title() const = 0;
    virtual QWidget *mainWindow() const = 0;

protected:
    ~Host() = default;
};

// Runs one handler; what it throws is reported and the program goes on.
void guard(const std::function<void()> &handler);
// The message box of the report around a handler, modal for the whole program.
void show(const std::exception &error, const Host &host);
QString text(const std::exception &error);

// The report for a failure that escapes start-up; the caller then exits with 1.
void showLastChance(const std::exception &error);
QString lastChanceText(const std::exception &error);

} // namespace ErrorReport
