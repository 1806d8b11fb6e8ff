#include "PageFit.h"

#include <QDebug>
#include <QFont>
#include <QQuickItem>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr qreal slack = 0.5;

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

qreal innerWidth(const QQuickItem *text)
{
    return text->width() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal();
}

// What a user reads or works, not the panes and scroll areas that hold it.
bool isControl(const QQuickItem *item)
{
    static const char *const kinds[] = {"QQuickText",           "QQuickTextEdit",    "QQuickTextInput",
                                        "QQuickAbstractButton", "QQuickComboBox",    "QQuickSpinBox",
                                        "QQuickSlider",         "QQuickProgressBar", "QQuickBusyIndicator"};
    return std::any_of(std::begin(kinds), std::end(kinds), [item](const char *kind) { return item->inherits(kind); });
}

// A list laid out sideways: cards past its edges are there to be scrolled to. A page that scrolls
// sideways only because it is too wide is no such list: what it holds past its sides is cut.
bool scrollsSideways(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable") && item->property("orientation").toInt() == Qt::Horizontal;
}

QString describe(const QQuickItem *item)
{
    QString line;
    QDebug(&line).nospace() << item->metaObject()->className() << ' ' << item->objectName() << ' '
                            << item->property("text").toString().left(40) << ' ' << sceneRect(item);
    return line;
}

// Whether `text`, laid out as it shows, breaks a line other than after a blank or a hyphen.
bool wrapsInsideWord(const QQuickItem *text)
{
    const int lines = text->property("lineCount").toInt();
    const int wrap = text->property("wrapMode").toInt();
    if (lines < 2 || wrap == 0)
        return false;
    const QString content = text->property("text").toString();
    QTextLayout layout(content, text->property("font").value<QFont>());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(wrap));
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(innerWidth(text));
    layout.endLayout();
    for (int index = 0; index < std::min(lines, layout.lineCount()) - 1; ++index) {
        const QTextLine line = layout.lineAt(index);
        const QChar last = content.at(line.textStart() + line.textLength() - 1);
        if (!last.isSpace() && last != u'-')
            return true;
    }
    return false;
}

struct Walk
{
    QRectF area;
    qreal margin;
    QStringList faults;
    // The controls met so far, each with the part of it its clipping parents leave in sight.
    QList<std::pair<const QQuickItem *, QRectF>> inSight;

    void check(const QQuickItem *item, const QRectF &clip, bool scrolls)
    {
        const QRectF rect = sceneRect(item);
        const auto fault = [&](const QString &what) { faults.append(what + QStringLiteral(": ") + describe(item)); };
        if (rect.left() < area.left() + margin - slack || rect.right() > area.right() - margin + slack)
            fault(QStringLiteral("past the page's sides"));
        if (!scrolls && (rect.top() < area.top() - slack || rect.bottom() > area.bottom() + slack))
            fault(QStringLiteral("past the page's top or bottom"));
        if (rect.left() < clip.left() - slack || rect.right() > clip.right() + slack ||
            (!scrolls && (rect.top() < clip.top() - slack || rect.bottom() > clip.bottom() + slack)))
            fault(QStringLiteral("cut by a parent"));
        if (item->inherits("QQuickButton") && item->width() < item->implicitWidth() - slack)
            fault(QStringLiteral("narrower than its label"));
        if (item->inherits("QQuickSwitch") &&
            item->property("contentItem").value<QQuickItem *>()->property("truncated").toBool())
            fault(QStringLiteral("its label cut short"));
        if (item->inherits("QQuickText") && item->property("elide").toInt() == Qt::ElideNone &&
            item->property("contentWidth").toReal() > innerWidth(item) + 1)
            fault(QStringLiteral("runs past its box"));
        if (item->inherits("QQuickText") && wrapsInsideWord(item))
            fault(QStringLiteral("wraps inside a word"));
        // Two controls in sight share room only where one holds the other, as a button its label.
        const QRectF shown = rect.intersected(clip);
        if (shown.isEmpty())
            return;
        const auto holds = [](const QRectF &outer, const QRectF &inner) {
            return outer.adjusted(-slack, -slack, slack, slack).contains(inner);
        };
        for (const auto &[other, otherShown] : std::as_const(inSight)) {
            const QRectF shared = shown.intersected(otherShown);
            if (shared.width() > 1 && shared.height() > 1 && !holds(rect, sceneRect(other)) &&
                !holds(sceneRect(other), rect))
                fault(QStringLiteral("overlaps ") + describe(other));
        }
        inSight.append({item, shown});
    }

    void visit(const QQuickItem *item, QRectF clip, bool scrolls)
    {
        if (!item->isVisible() || item->opacity() <= 0 || item->inherits("QQuickScrollBar"))
            return;
        if (isControl(item) && item->width() > 0 && item->height() > 0)
            check(item, clip, scrolls);
        if (scrollsSideways(item))
            return;
        if (item->clip())
            clip = clip.intersected(sceneRect(item));
        for (const QQuickItem *child : item->childItems())
            visit(child, clip, scrolls || item->inherits("QQuickFlickable"));
    }
};

} // namespace

QStringList PageFit::faults(const QQuickItem *root, const QRectF &area, qreal margin)
{
    Walk walk{area, margin, {}, {}};
    walk.visit(root, area, false);
    return walk.faults;
}
