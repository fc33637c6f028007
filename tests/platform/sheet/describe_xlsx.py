#!/usr/bin/python3
# Describes an .xlsx workbook as openpyxl reads it, a fact a line, for the writer's tests:
# openpyxl is a reader no one here wrote.
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
for ws in book.worksheets:
    print("sheet|" + ws.title)
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            value = cell.value
            if cell.data_type == "d":
                value = value.strftime("%Y-%m-%d %H:%M:%S")
            print("cell|%s|%s|%s|%s" % (ws.title, cell.coordinate, cell.data_type, value))
            al = cell.alignment
            if al.horizontal or al.vertical:
                print("align|%s|%s|%s|%s" % (ws.title, cell.coordinate, al.horizontal, al.vertical))
    for letter, dim in sorted(ws.column_dimensions.items()):
        if dim.customWidth:
            # The file keeps the width with the cell's padding; a spreadsheet program shows it
            # in characters of the default font's digit (7 pixels, 5 of padding).
            shown = (round(dim.width * 7) - 5) / 7
            print("width|%s|%s|%.2f" % (ws.title, letter, shown))
    for number, dim in sorted(ws.row_dimensions.items()):
        if dim.customHeight:
            print("height|%s|%d|%g" % (ws.title, number, dim.height))
    for image in ws._images:
        a = image.anchor
        start = a._from
        line = "image|%s|%s%d|%d|%d" % (ws.title, openpyxl.utils.get_column_letter(start.col + 1),
                                        start.row + 1, start.colOff, start.rowOff)
        if hasattr(a, "to") and a.to is not None:
            line += "|to|%s%d|%d|%d" % (openpyxl.utils.get_column_letter(a.to.col + 1),
                                        a.to.row + 1, a.to.colOff, a.to.rowOff)
        print(line)
        # The picture file's own size in pixels, telling the pictures apart.
        print("pixels|%s|%s%d|%dx%d" % (ws.title, openpyxl.utils.get_column_letter(start.col + 1),
                                        start.row + 1, image.width, image.height))
    for merged in ws.merged_cells.ranges:
        print("merge|%s|%s" % (ws.title, merged.coord))
    if ws.auto_filter.ref:
        print("filter|%s|%s" % (ws.title, ws.auto_filter.ref))
