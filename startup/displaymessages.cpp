/*
 * Builds the French messages shown when the X display cannot be reached at start or is closed
 * during the session. The unanswering display and the closed display are both named through
 * X11Display::name().
 */
#include "startup/displaymessages.h"

QString DisplayMessages::startFailure(X11Display::Failure failure)
{
    switch (failure) {
    case X11Display::Failure::NoDisplaySet:
        return QStringLiteral("Morphocalcule ne peut pas démarrer : aucun affichage X n'est "
                              "indiqué, car la variable DISPLAY n'est pas définie.");
    // Falls through to the shared return below, which also serves any other failure value.
    case X11Display::Failure::NotAnswering:
        break;
    }
    return QStringLiteral("Morphocalcule ne peut pas démarrer : l'affichage X « %1 » ne "
                          "répond pas.")
        .arg(X11Display::name());
}

QString DisplayMessages::sessionEnd()
{
    return QStringLiteral("Morphocalcule s'arrête : l'affichage X « %1 » a été fermé.")
        .arg(X11Display::name());
}
