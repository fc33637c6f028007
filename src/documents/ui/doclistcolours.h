#pragma once

#include <QColor>

#include "documents/doclist.h"

// The font colour of a document list's row mark, as every list and its legend draw it.
namespace zerib::documents {

inline QColor DocRowQColor(DocRowColour colour) {
    switch (colour) {
        case DocRowColour::Locked:
            return QColor(Qt::red);
        case DocRowColour::Cancelling:
            return QColor(Qt::blue);
        case DocRowColour::Cancelled:
            return QColor(Qt::magenta);
        case DocRowColour::Correcting:
            return QColor(0, 128, 0);
        case DocRowColour::Normal:
            break;
    }
    return QColor(Qt::black);
}

}  // namespace zerib::documents
