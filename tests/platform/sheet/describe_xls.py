#!/usr/bin/python3
# Describes an old binary .xls workbook as xlrd reads it, a fact a line, for the writer's tests:
# xlrd is a reader no one here wrote. The facts are those describe_xlsx.py gives for .xlsx.
import sys

import xlrd

KINDS = {
    xlrd.XL_CELL_TEXT: "s",
    xlrd.XL_CELL_NUMBER: "n",
    xlrd.XL_CELL_DATE: "d",
    xlrd.XL_CELL_BOOLEAN: "b",
    xlrd.XL_CELL_ERROR: "e",
}
HORIZONTAL = {1: "left", 2: "center", 3: "right"}
VERTICAL = {0: "top", 1: "center"}

book = xlrd.open_workbook(sys.argv[1], formatting_info=True, ragged_rows=True)
for ws in book.sheets():
    print("sheet|" + ws.name)
    print("size|%s|%d|%d" % (ws.name, ws.nrows, ws.ncols))
    for r in range(ws.nrows):
        for c in range(ws.row_len(r)):
            cell = ws.cell(r, c)
            coordinate = xlrd.formula.cellname(r, c)
            xf = book.xf_list[cell.xf_index]
            al = xf.alignment
            if al.hor_align in HORIZONTAL or al.vert_align in VERTICAL:
                print("align|%s|%s|%s|%s" % (ws.name, coordinate, HORIZONTAL.get(al.hor_align),
                                             VERTICAL.get(al.vert_align)))
            if cell.ctype not in KINDS:
                continue
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = xlrd.xldate.xldate_as_datetime(value, book.datemode).strftime(
                    "%Y-%m-%d %H:%M:%S")
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                value = "%.15g" % value
            print("cell|%s|%s|%s|%s" % (ws.name, coordinate, KINDS[cell.ctype], value))
    for column, info in sorted(ws.colinfo_map.items()):
        # The file keeps the width with the cell's padding in 1/256 of the default font's digit;
        # a spreadsheet program shows it in characters (7 pixels, 5 of padding).
        shown = (round(info.width / 256 * 7) - 5) / 7
        print("width|%s|%s|%.2f" % (ws.name, xlrd.formula.colname(column), shown))
    for number, info in sorted(ws.rowinfo_map.items()):
        if not info.has_default_height:
            print("height|%s|%d|%g" % (ws.name, number + 1, info.height / 20))
    for rlo, rhi, clo, chi in ws.merged_cells:
        print("merge|%s|%s:%s" % (ws.name, xlrd.formula.cellname(rlo, clo),
                                  xlrd.formula.cellname(rhi - 1, chi - 1)))
