import QtQuick

// Keeps a list that shows the top of its header there while the header grows or shrinks (a title
// wrapping as the page narrows, buttons going to a second row): the list alone would stay where
// it was and cut the header's top, or leave a gap above it.
Connections {
    // Whether the list showed its beginning when it last moved: a header that changes size moves
    // where the beginning is, not the list.
    property bool atTop: true

    function toTop() {
        const list = target as ListView;
        list.contentY = list.originY - list.topMargin;
    }
    function onContentYChanged() {
        const list = target as ListView;
        atTop = Math.abs(list.contentY - (list.originY - list.topMargin)) < 1;
    }
    // Once the list has laid out its new extent: it would move itself back inside the one it had
    // while the header changed.
    function onOriginYChanged() {
        if (atTop)
            Qt.callLater(toTop); // qmllint disable
    }
}
