#include "startup/startup.h"

#include "application/application.h"
#include "application/errorreport.h"
#include "application/instanceguard.h"
#include "application/sessionend.h"
#include "platform/help/helpengine.h"
#include "platform/pixelart/pixelarticonengine.h"
#include "platform/x11/displaywatch.h"
#include "platform/x11/sessionclient.h"
#include "ui/main/principale.h"

#include <QPointer>
#include <exception>

int Startup::run(char *programName, const MainWindowFactory &buildMainWindow)
{
    // Qt sees the program name only, so none of its own options can be given either.
    int argumentCount = 1;
    char *arguments[] = {programName, nullptr};
    std::unique_ptr<Application> application;
    try {
        // Taken before the toolkit starts, which would otherwise answer it too.
        const QByteArray sessionManager = SessionClient::takeManagerAddress();
        application = std::make_unique<Application>(argumentCount, arguments);
        const SessionEnd sessionEnd(sessionManager);
        application->setTitle(QStringLiteral("Morphocalcule"));
        application->setHelpFile(QStringLiteral("Corpidex.hlp"));
        // Its windows must go before the application, and the main window, which asks it
        // to quit as it closes, before it.
        HelpEngine helpEngine;
        application->setHelpEngine([engine = QPointer(&helpEngine)](QWidget *mainWindow,
                                                                    const QString &file,
                                                                    HelpCommand command, int data) {
            return engine && engine->request(file, command, data, mainWindow);
        });
        application->setWindowIcon(PixelArtIconEngine::icon(QStringLiteral(":/MAINICON")));
        const std::unique_ptr<Principale> mainWindow = buildMainWindow();
        // Once the design is built and before the window is created: a second instance
        // ends before its main window has a native window or reads the settings.
        if (application->instanceGuard().anotherInstanceRuns())
            return 0;
        mainWindow->create();
        DisplayWatch::startIsOverWhenShown(mainWindow.get());
        return application->run();
    } catch (const std::exception &error) {
        ErrorReport::showLastChance(error);
        return 1;
    }
}
