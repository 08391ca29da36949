#pragma once

#include <QObject>
#include <QString>
#include <type_traits>

// A window's control, menu action or timer, found by its designer name (its object
// name). A missing one ends the suite naming it, rather than as a null pointer later.
template <typename T, typename Window> T *control(const Window &window, const QString &name)
{
    const QObject *root = nullptr;
    if constexpr (std::is_base_of_v<QObject, Window>)
        root = &window;
    else
        root = &*window;
    T *found = root->template findChild<T *>(name);
    if (!found)
        qFatal("%s has no %s named %s", qUtf8Printable(root->objectName()),
               T::staticMetaObject.className(), qUtf8Printable(name));
    return found;
}
