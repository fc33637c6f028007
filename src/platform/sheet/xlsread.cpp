#include "platform/sheet/xlsread.h"

#include <freexl.h>

namespace zerib::sheet {

namespace {

class Handle {
  public:
    explicit Handle(const std::string& path) {
        if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) {
            if (handle_) freexl_close(handle_);
            throw SheetError("Hibás régi Excel munkafüzet: " + path);
        }
    }
    ~Handle() { freexl_close(handle_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    const void* get() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

}  // namespace

Worksheet readXlsFirstSheet(const std::string& path) {
    Handle xls(path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK)
        throw SheetError("Hibás régi Excel munkafüzet: " + path);
    Worksheet sheet;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.get(), row, column, &value) != FREEXL_OK)
                throw SheetError("Hibás régi Excel munkafüzet: " + path);
            Cell cell;
            switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = Cell::Kind::Number;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = Cell::Kind::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    cell.text = value.value.text_value ? value.value.text_value : "";
                    break;
                default:
                    continue;
            }
            sheet.put(column + 1, static_cast<int>(row) + 1, std::move(cell));
        }
    }
    sheet.extendUsedRange(static_cast<int>(rows));
    return sheet;
}

}  // namespace zerib::sheet
