#include "platform/x11/x11display.h"

#include <QtGlobal>
#include <xcb/xcb.h>

void X11Display::useX11Platform()
{
    qputenv("QT_QPA_PLATFORM", "xcb");
}

QString X11Display::connectionFailure()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("Morphocalcule ne peut pas démarrer : aucun affichage X n'est "
                              "indiqué, car la variable DISPLAY n'est pas définie.");
    // Qt would end the program with an abort on this failure; a trial connection first
    // lets the program say why and end with exit code 1.
    xcb_connection_t *trial = xcb_connect(display.constData(), nullptr);
    const bool failed = xcb_connection_has_error(trial) != 0;
    xcb_disconnect(trial);
    if (!failed)
        return {};
    return QStringLiteral("Morphocalcule ne peut pas démarrer : l'affichage X « %1 » ne "
                          "répond pas.")
        .arg(QString::fromLocal8Bit(display));
}
