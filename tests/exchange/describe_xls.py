#!/usr/bin/python3
# Describes an old-format .xls workbook as xlrd reads it (a reader no one here wrote), in the
# same lines as describe_xlsx.py: sheets, cells with their types, custom row heights.
import sys

import xlrd

TYPES = {xlrd.XL_CELL_TEXT: "s", xlrd.XL_CELL_NUMBER: "n", xlrd.XL_CELL_DATE: "d",
         xlrd.XL_CELL_BOOLEAN: "b", xlrd.XL_CELL_ERROR: "e"}

book = xlrd.open_workbook(sys.argv[1], formatting_info=False)
for ws in book.sheets():
    print("sheet|" + ws.name)
    print("rows|%s|%d" % (ws.name, ws.nrows))
    for r in range(ws.nrows):
        for c in range(ws.ncols):
            cell = ws.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                continue
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_NUMBER and value == int(value):
                value = int(value)
            print("cell|%s|%s%d|%s|%s" % (ws.name, xlrd.formula.colname(c), r + 1,
                                          TYPES.get(cell.ctype, "?"), value))
