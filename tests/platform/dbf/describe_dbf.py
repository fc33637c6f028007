#!/usr/bin/python3
# Describes a dBase table as dbfread reads it (a reader no one here wrote, which takes the
# code page from the header's language-driver byte), a fact a line, for the table tests. Given
# several tables, each one's facts follow a line "table|<path>".
import datetime
import sys

from dbfread import DBF

paths = sys.argv[1:]
for path in paths:
    if len(paths) > 1:
        print("table|%s" % path)
    table = DBF(path, char_decode_errors="strict")
    print("encoding|%s" % table.encoding)
    print("date|%s" % (table.date.isoformat() if table.date else None))
    for f in table.fields:
        print("field|%s|%s|%d|%d" % (f.name, f.type, f.length, f.decimal_count))
    for i, record in enumerate(table):
        for name, value in record.items():
            if isinstance(value, datetime.date):
                value = value.isoformat()
            print("value|%d|%s|%r" % (i + 1, name, value))
