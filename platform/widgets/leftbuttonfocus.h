#pragma once

#include <functional>

class QEvent;
class QObject;

// Qt gives the focus to a widget on a press of any mouse button; here only the left
// button moves it, as on the desktop the program was first written for. Qt gives that
// focus only for a spontaneous press, so a press of another button is handed on as a
// copy that is not one: the widget gets the same press, and the focus stays.
namespace LeftButtonFocus {

using Delivery = std::function<bool(QObject *receiver, QEvent *event)>;

// Hands the event to deliver(), as a copy when it is a spontaneous press or double
// click of a button other than the left one; the copy's acceptance is passed back.
bool deliver(QObject *receiver, QEvent *event, const Delivery &deliver);

} // namespace LeftButtonFocus
