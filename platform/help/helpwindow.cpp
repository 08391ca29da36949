/*
 * Builds a top-level help viewer: a text browser under a toolbar with contents, back and forward
 * actions, which callers point at an anchor inside an HTML file. showTopic records the path and
 * text it was given, so that a later call for the same file reloads the browser only when the text
 * differs. The back and forward actions follow the browser's history signals and are enabled only
 * while the browser has a page to go to. placeBeside positions the window once, and a bare Escape
 * closes it.
 */
#include "platform/help/helpwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

// Qt::Window makes this a separate top-level window even when it has a parent, so it keeps its own
// frame and title.
HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    // The help viewer stands apart from the program's design: it reads in the desktop's
    // own font, not in the program's default.
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    resize(DefaultWidth, DefaultHeight);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_contents = toolBar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon),
                                    QStringLiteral("&Sommaire"));
    m_back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                QStringLiteral("&Précédent"));
    m_forward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                   QStringLiteral("S&uivant"));
    // Both actions start disabled because the browser has no history yet; from then on its
    // backwardAvailable and forwardAvailable signals keep them in step.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Only the fragment of the current source changes, so the contents topic of the file shown now
    // is loaded, not that of some other file.
    connect(m_contents, &QAction::triggered, this, [this] {
        QUrl url = m_browser->source();
        url.setFragment(contentsAnchor());
        m_browser->setSource(url, QTextDocument::HtmlResource);
        m_browser->scrollToAnchor(contentsAnchor());
    });
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_browser);
    // Focus given to the window goes on to the browser, so arrow and page keys scroll the topic at
    // once.
    setFocusProxy(m_browser);
}

void HelpWindow::showTopic(const QString &path, const QString &text, const QString &anchor)
{
    // The browser loads the file itself; it only needs telling when the file it shows
    // has changed on disk since.
    if (path == m_path && text != m_text)
        m_browser->reload();
    // The path and text are recorded after the comparison above, so the next call compares against
    // this one.
    m_path = path;
    m_text = text;
    QUrl url = QUrl::fromLocalFile(path);
    url.setFragment(anchor);
    m_browser->setSource(url, QTextDocument::HtmlResource);
    m_browser->scrollToAnchor(anchor);
    // The title is the loaded document's own title, or the bare file name, such as "aide.html",
    // when the document has none.
    setWindowTitle(m_browser->documentTitle().isEmpty() ? QFileInfo(path).fileName()
                                                        : m_browser->documentTitle());
}

void HelpWindow::placeBeside(const QWidget *owner)
{
    // m_placed is set before any room is checked, so even when neither side fits, no later call
    // moves the window.
    if (m_placed || !owner || !owner->isVisible())
        return;
    m_placed = true;
    const QRect screen = owner->screen()->availableGeometry();
    const QRect beside = owner->frameGeometry();
    const QSize size = frameGeometry().size();
    // The right side is tried first. With the owner's frame spanning x 100 to 499 and a 620-wide
    // window, left is 500, and 500 + 620 fits a 1920-wide screen. On a 1024-wide screen it does
    // not fit, so the left side is tried at 100 − 620 = −520, which lies off the screen, and the
    // move is skipped.
    int left = beside.right() + 1;
    if (left + size.width() > screen.right() + 1)
        left = beside.left() - size.width();
    // Where neither side has room, the window manager knows best.
    if (left < screen.left())
        return;
    // The top follows the owner's top but is clamped so that the window's bottom stays on the
    // screen; qMax keeps that upper bound from falling above the screen top when the window is
    // taller than the screen.
    move(left, qBound(screen.top(), beside.top(),
                      qMax(screen.top(), screen.bottom() + 1 - size.height())));
}

QString HelpWindow::anchor() const
{
    return m_browser->source().fragment();
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the window; with any modifier the key goes on to QWidget's default
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
