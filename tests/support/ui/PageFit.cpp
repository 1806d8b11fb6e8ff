#include "PageFit.h"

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

bool isText(const QQuickItem *item)
{
    return item->inherits("QQuickText");
}

// What a user reads or works: texts, fields, buttons, switches, pickers and the like, not the panes
// and scroll areas that hold them.
bool isControl(const QQuickItem *item)
{
    static const char *const kinds[] = {"QQuickText",           "QQuickTextEdit",    "QQuickTextInput",
                                        "QQuickAbstractButton", "QQuickComboBox",    "QQuickSpinBox",
                                        "QQuickSlider",         "QQuickProgressBar", "QQuickBusyIndicator"};
    return std::any_of(std::begin(kinds), std::end(kinds), [item](const char *kind) { return item->inherits(kind); });
}

// A list or area that moves its content sideways: cards past its edges are there to be scrolled to.
bool scrollsSideways(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable") && (item->property("orientation").toInt() == Qt::Horizontal ||
                                                 item->property("contentWidth").toReal() > item->width() + slack);
}

QString describe(const QQuickItem *item)
{
    const QRectF rect = sceneRect(item);
    return QStringLiteral("%1 \"%2\" \"%3\" at %4,%5 %6×%7")
        .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(),
             item->property("text").toString().left(40))
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Whether `text`, laid out as it shows, breaks a line other than after a blank or a hyphen.
bool wrapsInsideWord(const QQuickItem *text)
{
    const int lines = text->property("lineCount").toInt();
    if (lines < 2 || text->property("wrapMode").toInt() == 0)
        return false;
    const QString content = text->property("text").toString();
    QTextLayout layout(content, text->property("font").value<QFont>());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapMode(text->property("wrapMode").toInt()));
    layout.setTextOption(option);
    const qreal width =
        text->width() - text->property("leftPadding").toReal() - text->property("rightPadding").toReal();
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    for (int index = 0; index < std::min(lines, layout.lineCount()) - 1; ++index) {
        const QTextLine line = layout.lineAt(index);
        const QChar last = content.at(line.textStart() + line.textLength() - 1);
        if (!last.isSpace() && last != QLatin1Char('-'))
            return true;
    }
    return false;
}

struct Walk
{
    QRectF area;
    qreal margin;
    QStringList faults;
    // Each control checked, with the part of it its clipping parents leave in sight.
    QList<std::pair<const QQuickItem *, QRectF>> controls;

    void check(const QQuickItem *item, const QRectF &clip, bool scrolls)
    {
        const QRectF rect = sceneRect(item);
        const auto fault = [&](const char *what) {
            faults.append(QLatin1String(what) + QStringLiteral(": ") + describe(item));
        };
        if (rect.left() < area.left() + margin - slack || rect.right() > area.right() - margin + slack)
            fault("past the page's sides");
        if (!scrolls && (rect.top() < area.top() - slack || rect.bottom() > area.bottom() + slack))
            fault("past the page's top or bottom");
        if (rect.left() < clip.left() - slack || rect.right() > clip.right() + slack)
            fault("cut by a parent");
        if (item->inherits("QQuickButton") && item->width() < item->implicitWidth() - slack)
            fault("narrower than its label");
        if (item->inherits("QQuickSwitch") &&
            item->property("contentItem").value<QQuickItem *>()->property("truncated").toBool())
            fault("its label cut short");
        if (isText(item) && item->property("elide").toInt() == Qt::ElideNone &&
            item->property("contentWidth").toReal() >
                item->width() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal() + 1)
            fault("runs past its box");
        if (isText(item) && wrapsInsideWord(item))
            fault("wraps inside a word");
    }

    // Two controls in sight may share room only where one holds the other, as a button its label.
    void checkOverlaps()
    {
        for (qsizetype first = 0; first < controls.size(); ++first) {
            const auto &[one, oneShown] = controls[first];
            for (qsizetype second = first + 1; second < controls.size(); ++second) {
                const auto &[other, otherShown] = controls[second];
                const QRectF shared = oneShown.intersected(otherShown);
                const QRectF oneRect = sceneRect(one).adjusted(-slack, -slack, slack, slack);
                const QRectF otherRect = sceneRect(other).adjusted(-slack, -slack, slack, slack);
                if (shared.width() > 1 && shared.height() > 1 && !oneRect.contains(sceneRect(other)) &&
                    !otherRect.contains(sceneRect(one)))
                    faults.append(QStringLiteral("overlaps: ") + describe(one) + QStringLiteral(" and ") +
                                  describe(other));
            }
        }
    }

    void visit(const QQuickItem *item, QRectF clip, bool scrolls)
    {
        if (!item->isVisible() || item->opacity() <= 0 || item->inherits("QQuickScrollBar"))
            return;
        if (isControl(item) && item->width() > 0 && item->height() > 0) {
            check(item, clip, scrolls);
            if (const QRectF shown = sceneRect(item).intersected(clip); !shown.isEmpty())
                controls.append({item, shown});
        }
        if (scrollsSideways(item))
            return;
        if (item->clip())
            clip = clip.intersected(sceneRect(item));
        scrolls = scrolls || item->inherits("QQuickFlickable");
        for (const QQuickItem *child : item->childItems())
            visit(child, clip, scrolls);
    }
};

} // namespace

QStringList PageFit::faults(const QQuickItem *root, const QRectF &area, qreal margin)
{
    Walk walk{area, margin, {}, {}};
    walk.visit(root, area, false);
    walk.checkOverlaps();
    return walk.faults;
}
