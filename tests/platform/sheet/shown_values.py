#!/usr/bin/python3
# The values the first sheet of a workbook shows to a reader that does not calculate, a cell a
# line ("B4|12.5"): openpyxl with the stored results of an .xlsx, xlrd with those of an .xls, or
# LibreOffice converting the workbook to CSV with its default settings. Readers no one here wrote.
# Usage: shown_values.py openpyxl|xlrd|soffice FILE...  (several files: "file|cell|value" lines)
import csv
import os
import subprocess
import sys
import tempfile


def shown(value):
    if isinstance(value, float) and value == int(value):
        return str(int(value))
    return str(value)


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def openpyxl_values(path):
    import openpyxl

    sheet = openpyxl.load_workbook(path, data_only=True).worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                yield cell.coordinate, shown(cell.value)


def xlrd_values(path):
    import xlrd

    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                yield xlrd.formula.cellname(r, c), shown(cell.value)


def soffice_values(paths):
    # One conversion for every file: starting LibreOffice is what takes the time.
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["soffice", "--headless", "--norestore",
                        "-env:UserInstallation=file://" + work + "/profile",
                        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76",
                        "--outdir", work + "/out"] + paths,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=dict(os.environ, HOME=work))
        out = {}
        for path in paths:
            name = os.path.splitext(os.path.basename(path))[0] + ".csv"
            with open(os.path.join(work, "out", name), encoding="utf-8", newline="") as f:
                out[path] = [(column_name(c) + str(r + 1), value)
                             for r, line in enumerate(csv.reader(f))
                             for c, value in enumerate(line) if value != ""]
        return out


reader, paths = sys.argv[1], sys.argv[2:]
if reader == "soffice":
    values = soffice_values(paths)
else:
    read = openpyxl_values if reader == "openpyxl" else xlrd_values
    values = {path: list(read(path)) for path in paths}
for path in paths:
    for cell, value in values[path]:
        prefix = os.path.basename(path) + "|" if len(paths) > 1 else ""
        print(prefix + cell + "|" + value)
