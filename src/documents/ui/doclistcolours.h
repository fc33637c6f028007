#pragma once

#include <initializer_list>
#include <utility>

#include <QColor>

#include "documents/doclist.h"

// The font colours of document-list rows, as every list and its legend draw them. One palette,
// so a colour means the same in every list.
namespace zerib::documents {

inline const QColor kDocListPurple(128, 0, 128);
inline const QColor kDocListGreen(0, 128, 0);
inline const QColor kDocListTeal(0, 128, 128);

// The colour of a list's own row mark: the marks every list has (locked, cancelling another,
// cancelled) are red, blue and magenta; the list's own marks take the colours it gives them;
// anything else is black.
template <class RowColour>
QColor DocListRowQColor(RowColour colour,
                        std::initializer_list<std::pair<RowColour, QColor>> own = {}) {
    if (colour == RowColour::Locked) return QColor(Qt::red);
    if (colour == RowColour::Cancelling) return QColor(Qt::blue);
    if (colour == RowColour::Cancelled) return QColor(Qt::magenta);
    for (const auto& [mark, qcolor] : own)
        if (mark == colour) return qcolor;
    return QColor(Qt::black);
}

inline QColor DocRowQColor(DocRowColour colour) {
    return DocListRowQColor(colour, {{DocRowColour::Correcting, kDocListGreen}});
}

}  // namespace zerib::documents
