#pragma once

#include <QObject>
#include <QString>
#include <functional>

class PointerWatch;
class TooltipTracker;

// The application's idle work: at each update, called whenever the queue has emptied,
// the hint under the mouse (or, while a popup menu is open, that of its highlighted item)
// becomes the current hint, and the tooltips learn what the mouse is over. What lies
// under the mouse is looked up again only when an event may have changed it since the
// last update.
class HintTracker : public QObject
{
    Q_OBJECT

public:
    // Reads and sets the current hint, which others may set too.
    struct CurrentHint
    {
        std::function<QString()> get;
        std::function<void(const QString &)> set;
    };

    HintTracker(const CurrentHint &currentHint, QObject *parent = nullptr);

    void update();
    void setTooltipsEnabled(bool on);

private:
    const CurrentHint m_currentHint;
    TooltipTracker *const m_tooltips;
    PointerWatch *const m_pointer;
    QString m_lastHint;
    QString m_lastLongPart;
    bool m_menuShown = false;
};
