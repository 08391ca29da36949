/*
 * Drives the xdotool command-line program, one process per call, to focus windows, type keys, move
 * and press the pointer and search for shown windows. run() decides success for most calls, while
 * moveTo and shownWindows also read what the tool prints.
 */
#include "support/xdotool.h"

#include <QProcess>

bool XDoTool::run(const QStringList &arguments, int timeoutMs)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // A start failure fails here as well, since waitForFinished returns false for a process that
    // never started.
    return tool.waitForFinished(timeoutMs) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

bool XDoTool::pressKeys(quint32 window, const QString &keys)
{
    return run({"windowfocus", "--sync", QString::number(window), "key", keys});
}

bool XDoTool::moveTo(QPoint native)
{
    // Waiting for a move to where the pointer already is would never end.
    QProcess where;
    where.start(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
    where.waitForFinished();
    const QByteArray location = where.readAllStandardOutput();
    // --shell prints lines such as X=100 and Y=200, so for the point (100, 200) the prefix
    // "X=100\nY=200\n" means the pointer is there already.
    if (location.startsWith(
            QStringLiteral("X=%1\nY=%2\n").arg(native.x()).arg(native.y()).toLatin1()))
        return true;
    return run({"mousemove", "--sync", QString::number(native.x()), QString::number(native.y())});
}

bool XDoTool::press(int button)
{
    return run({"mousedown", QString::number(button)});
}

bool XDoTool::release(int button)
{
    return run({"mouseup", QString::number(button)});
}

bool XDoTool::click(int button)
{
    return run({"click", QString::number(button)});
}

QList<quint32> XDoTool::shownWindows(const QString &caption)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {"search", "--onlyvisible", "--name", QStringLiteral("^%1$").arg(caption)});
    search.waitForFinished();
    QList<quint32> windows;
    // The anchors make the whole name match; the trailing empty line and any output that is not a
    // number fail toUInt and are skipped.
    for (const QByteArray &line : search.readAllStandardOutput().split('\n')) {
        bool ok = false;
        const quint32 id = line.toUInt(&ok);
        if (ok)
            windows.append(id);
    }
    return windows;
}
