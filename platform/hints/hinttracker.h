#pragma once

#include <QObject>
#include <QString>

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
    // The current hint, which others may set too: the tracker follows their changes
    // through setHint() and announces its own by hintChanged().
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)

public:
    explicit HintTracker(QObject *parent = nullptr);

    QString hint() const { return m_hint; }
    void setHint(const QString &hint);

    void update();
    void setTooltipsEnabled(bool on);

signals:
    void hintChanged(const QString &hint);

private:
    TooltipTracker *const m_tooltips;
    PointerWatch *const m_pointer;
    QString m_hint;
    QString m_lastHint;
    QString m_lastLongPart;
    bool m_menuShown = false;
};
