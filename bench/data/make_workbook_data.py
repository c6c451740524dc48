#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the workbooks the import benchmarks read, at build time and by
independent writers (openpyxl, xlwt, and zipfile for the .ods and .xlsb),
so the benchmarks read files that existed before their process started."""
import math
import os
import struct
import sys
import zipfile

from openpyxl import Workbook


def write_numbers(path, rows, columns=8):
    # Eight numeric columns below their titles, as a measuring program exports them.
    book = Workbook(write_only=True)
    sheet = book.create_sheet("Data")
    sheet.append(["Signal %d (V)" % (c + 1) for c in range(columns)])
    for r in range(1, rows):
        sheet.append([round(math.sin(0.01 * r + c) * 100, 6) for c in range(columns)])
    tmp = path + ".tmp"
    book.save(tmp)
    os.replace(tmp, path)


def write_numbers_xls(path, rows, columns=8):
    # The same table as a BIFF8 workbook.
    import xlwt

    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    for c in range(columns):
        sheet.write(0, c, "Signal %d (V)" % (c + 1))
    for r in range(1, rows):
        row = sheet.row(r)
        for c in range(columns):
            row.set_cell_number(c, round(math.sin(0.01 * r + c) * 100, 6))
    tmp = path + ".tmp"
    book.save(tmp)
    os.replace(tmp, path)


def numbers(rows, columns):
    # The titles, then rows of numbers as write_numbers writes them.
    yield ["Signal %d (V)" % (c + 1) for c in range(columns)]
    for r in range(1, rows):
        yield [round(math.sin(0.01 * r + c) * 100, 6) for c in range(columns)]


def write_zip(path, parts):
    tmp = path + ".tmp"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as out:
        for name, content in parts:
            out.writestr(name, content, zipfile.ZIP_STORED if name == "mimetype" else zipfile.ZIP_DEFLATED)
    os.replace(tmp, path)


def write_numbers_ods(path, rows, columns=8):
    # The same table as an OpenDocument spreadsheet, its cells in the shape
    # LibreOffice writes them: the value, its type twice and the shown text.
    ns = (
        'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        'xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0"'
    )
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document-content %s office:version="1.3">'
           "<office:body><office:spreadsheet>"
           '<table:table table:name="Data" table:style-name="ta1">'
           '<table:table-column table:style-name="co1" table:number-columns-repeated="%d" '
           'table:default-cell-style-name="Default"/>' % (ns, columns)]
    for values in numbers(rows, columns):
        out.append('<table:table-row table:style-name="ro1">')
        for v in values:
            if isinstance(v, str):
                out.append('<table:table-cell office:value-type="string" calcext:value-type="string">'
                           "<text:p>%s</text:p></table:table-cell>" % v)
            else:
                text = repr(v)
                out.append('<table:table-cell office:value-type="float" office:value="%s" '
                           'calcext:value-type="float"><text:p>%s</text:p></table:table-cell>' % (text, text))
        out.append("</table:table-row>")
    out.append("</table:table></office:spreadsheet></office:body></office:document-content>")
    write_zip(path, [("mimetype", "application/vnd.oasis.opendocument.spreadsheet"),
                     ("content.xml", "".join(out))])


def biff12(kind, payload=b""):
    head = bytearray()
    for value, most in ((kind, 2), (len(payload), 4)):
        for _ in range(most):
            byte = value & 0x7F
            value >>= 7
            head.append(byte | (0x80 if value else 0))
            if not value:
                break
    return bytes(head) + payload


def biff12_text(text):
    units = text.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def write_numbers_xlsb(path, rows, columns=8):
    # The same table as a binary workbook: the titles shared strings, the
    # numbers real-number cells, each row behind its row header.
    ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    relations = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>'
    sheet = [biff12(129), biff12(145)]
    titles = []
    for r, values in enumerate(numbers(rows, columns)):
        sheet.append(biff12(0, struct.pack("<IIHBBI", r, 0, 300, 0, 0, 0)))
        for c, v in enumerate(values):
            if isinstance(v, str):
                sheet.append(biff12(7, struct.pack("<III", c, 0, len(titles))))
                titles.append(v)
            else:
                sheet.append(biff12(5, struct.pack("<IId", c, 0, v)))
    sheet += [biff12(146), biff12(130)]
    strings = biff12(159, struct.pack("<II", len(titles), len(titles)))
    strings += b"".join(biff12(19, b"\0" + biff12_text(t)) for t in titles) + biff12(160)
    workbook = (biff12(131) + biff12(143)
                + biff12(156, struct.pack("<II", 0, 1) + biff12_text("rId1") + biff12_text("Data"))
                + biff12(144) + biff12(132))
    write_zip(path, [
        ("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
        ("_rels/.rels", relations % ('<Relationship Id="rId1" Type="%s/officeDocument" '
                                     'Target="xl/workbook.bin"/>' % ns)),
        ("xl/_rels/workbook.bin.rels", relations % (
            '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.bin"/>'
            '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.bin"/>' % (ns, ns))),
        ("xl/workbook.bin", workbook),
        ("xl/sharedStrings.bin", strings),
        ("xl/worksheets/sheet1.bin", b"".join(sheet)),
    ])


def write_numbers_xlsx_plain(path, rows, columns=4):
    # A large sheet as a plain writer of its own puts it together (openpyxl
    # would take minutes): titles as inline strings, numbers as values.
    main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    relations = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>'

    def column_name(c):
        return chr(ord("A") + c)

    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="%s"><sheetData>' % main_ns]
    for r, values in enumerate(numbers(rows, columns), start=1):
        cells = []
        for c, v in enumerate(values):
            if isinstance(v, str):
                cells.append('<c r="%s%d" t="inlineStr"><is><t>%s</t></is></c>' % (column_name(c), r, v))
            else:
                cells.append('<c r="%s%d"><v>%r</v></c>' % (column_name(c), r, v))
        out.append('<row r="%d">%s</row>' % (r, "".join(cells)))
    out.append("</sheetData></worksheet>")
    write_zip(path, [
        ("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
        ("_rels/.rels", relations % ('<Relationship Id="rId1" Type="%s/officeDocument" '
                                     'Target="xl/workbook.xml"/>' % ns)),
        ("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Data" sheetId="1" '
                            'r:id="rId1"/></sheets></workbook>' % (main_ns, ns)),
        ("xl/_rels/workbook.xml.rels", relations % (
            '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>' % ns)),
        ("xl/worksheets/sheet1.xml", "".join(out)),
    ])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_numbers(os.path.join(folder, "numbers65535.xlsx"), 65535)
    write_numbers_xls(os.path.join(folder, "numbers65535.xls"), 65535)
    write_numbers_ods(os.path.join(folder, "numbers65535.ods"), 65535)
    write_numbers_xlsb(os.path.join(folder, "numbers65535.xlsb"), 65535)
    for rows in (262143, 1048575):
        write_numbers_xlsx_plain(os.path.join(folder, "numbers%d.xlsx" % rows), rows)


if __name__ == "__main__":
    main()
