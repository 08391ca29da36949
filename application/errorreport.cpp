/*
 * Builds and shows the two kinds of failure report. guard runs a handler; when it throws a
 * std::exception and the application object is an ErrorReport::Host, show displays a box captioned
 * with the host's title and kept with the open modal window, or else with the main window. The
 * last-chance report names the exception's kind, the executable and an address, and goes to
 * standard error when no application object exists.
 */
#include "application/errorreport.h"

#include "core/error.h"
#include "platform/widgets/fixeddialogframe.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

// Uses the C++ ABI demangler, which returns a malloc'd buffer, hence the std::free deleter; status
// 0 with a non-null buffer means success, otherwise the raw mangled name is used.
QString demangledTypeName(const std::exception &error)
{
    const char *mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}

QString executableFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

void ErrorReport::guard(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        // Only an application object that implements Host gets a report; otherwise the exception
        // is dropped and control returns to the caller.
        if (const auto *host = dynamic_cast<const Host *>(QCoreApplication::instance()))
            show(error, *host);
    }
}

QString ErrorReport::text(const std::exception &error)
{
    // The period is appended whatever the message ends with, unlike lastChanceText, which adds one
    // only when missing.
    return QString::fromUtf8(error.what()) + u'.';
}

void ErrorReport::show(const std::exception &error, const Host &host)
{
    // A widget still holding the mouse grab would take the clicks meant for the box, so the grab
    // is released first.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    // Held in a QPointer so that a window destroyed while the box is open is not activated
    // afterwards.
    QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, host.title(), text(error), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    FixedDialogFrame::install(&box, FixedDialogFrame::Placement::ByToolkit);
    // Kept with the modal box it comes over, itself kept with the main window, or with that.
    QWidget *modal = QApplication::activeModalWidget();
    FixedDialogFrame::keepWith(&box, modal ? modal : host.mainWindow());
    box.exec();
    if (active)
        active->activateWindow();
}

QString ErrorReport::lastChanceText(const std::exception &error)
{
    const auto *ours = dynamic_cast<const Error *>(&error);
    const QString kind = ours ? ours->kindName() : demangledTypeName(error);
    const auto address = reinterpret_cast<quintptr>(ours ? ours->address() : nullptr);
    // On a 64-bit build, 2 × 8 = 16 digits, zero-padded and upper-cased, so an address 0x1a0 is
    // written 00000000000001A0.
    constexpr int AddressDigits = 2 * sizeof(quintptr); // every digit written, as hexadecimal
    const QString message = QString::fromUtf8(error.what());
    // A final period only for a non-empty message without one: "disk full" becomes "disk full.",
    // an empty message gets nothing.
    const bool needsStop = !message.isEmpty() && !message.endsWith(u'.');
    return QStringLiteral("Exception %1 dans le module %2 à %3.\n%4%5")
        .arg(kind, executableFileName(),
             QStringLiteral("%1").arg(address, AddressDigits, 16, QChar(u'0')).toUpper(), message,
             needsStop ? QStringLiteral(".") : QString());
}

void ErrorReport::showLastChance(const std::exception &error)
{
    // Without an application object no box can be shown, so the same text goes to standard error.
    if (!qApp) {
        std::fprintf(stderr, "Erreur de l'application\n%s\n", qPrintable(lastChanceText(error)));
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur de l'application"),
                    lastChanceText(error), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}
