#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the small workbook fixtures of the workbook tests into data/.

The regular workbooks come from openpyxl and xlwt, tools independent of our
reader; the odd and the broken ones are put together here with zipfile.
Run with Debian's python3 (python3-openpyxl, python3-xlwt).
"""
import datetime
import io
import os
import shutil
import struct
import subprocess
import tempfile
import zipfile

import openpyxl
import xlwt

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "data")
FIXED_TIME = (2024, 1, 1, 0, 0, 0)


def save_openpyxl(workbook, name):
    # openpyxl stamps the current time into docProps; fix it so the files
    # only change when this script does.
    workbook.properties.created = datetime.datetime(*FIXED_TIME)
    workbook.properties.modified = datetime.datetime(*FIXED_TIME)
    buffer = io.BytesIO()
    workbook.save(buffer)
    rewrite(buffer.getvalue(), name, {})


def rewrite(data, name, replace):
    """Copies a zip, replacing the named parts (None drops a part)."""
    source = zipfile.ZipFile(io.BytesIO(data))
    with zipfile.ZipFile(os.path.join(DATA, name), "w", zipfile.ZIP_DEFLATED) as out:
        for info in source.infolist():
            content = replace.get(info.filename, source.read(info.filename))
            if content is None:
                continue
            entry = zipfile.ZipInfo(info.filename, FIXED_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(entry, content)
    return os.path.join(DATA, name)


def write_parts(name, parts):
    with zipfile.ZipFile(os.path.join(DATA, name), "w", zipfile.ZIP_DEFLATED) as out:
        for part, content in parts:
            entry = zipfile.ZipInfo(part, FIXED_TIME)
            entry.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(entry, content)


def range_a1_c10():
    """A1:C10 with holes, column A empty in places, 1.5 in B2."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["A1"], ws["B1"], ws["C1"] = "t", "x", "y"
    for row in range(2, 11):
        if row != 5:
            ws.cell(row, 1, row - 1)
        if row != 7:
            ws.cell(row, 2, (row - 1) * 1.5 - 1.5 if row > 2 else 1.5)
    ws["C10"] = -2.25
    ws["C4"] = 1e-7
    save_openpyxl(wb, "range_a1_c10.xlsx")


def from_b2():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["B2"], ws["C2"] = "speed", "load"
    ws["B3"], ws["C3"] = 10, 20
    ws["C4"] = 30
    save_openpyxl(wb, "from_b2.xlsx")


def value_kinds():
    """Shared strings, a boolean, an error, dates and a formatted number."""
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["A1"] = "Температура"
    ws["A2"] = True
    ws["A3"] = False
    ws["A4"] = "#N/A"
    ws["A4"].data_type = "e"
    ws["A5"] = datetime.date(2024, 3, 15)
    ws["A6"] = datetime.datetime(2024, 3, 15, 13, 45, 30)
    ws["A7"] = 45366.0
    ws["A7"].number_format = "dd.mm.yyyy"
    ws["A8"] = 2.5
    ws["A8"].number_format = "0.00"
    ws["A9"] = 0.25
    ws["A9"].number_format = '0.00" m"'
    ws["B1"] = "Температура"  # the same shared string again
    ws["D12"].number_format = "0.0"  # formatting only: widens the used range
    save_openpyxl(wb, "value_kinds.xlsx")


def one_cell_and_empty():
    wb = openpyxl.Workbook()
    wb.active["A1"] = "only"
    save_openpyxl(wb, "one_cell.xlsx")
    save_openpyxl(openpyxl.Workbook(), "empty.xlsx")


def sheet_order():
    """The workbook lists "Second part" (sheet2.xml) first, so the first
    worksheet is not the first sheet part in the archive."""
    wb = openpyxl.Workbook()
    first = wb.active
    first.title = "First part"
    first["A1"] = "wrong sheet"
    second = wb.create_sheet("Second part")
    second["A1"] = "right sheet"
    second["A2"] = 7
    wb.properties.created = datetime.datetime(*FIXED_TIME)
    wb.properties.modified = datetime.datetime(*FIXED_TIME)
    buffer = io.BytesIO()
    wb.save(buffer)
    source = zipfile.ZipFile(io.BytesIO(buffer.getvalue()))
    workbook = source.read("xl/workbook.xml").decode()
    one = workbook.index("<sheet ")
    two = workbook.index("<sheet ", one + 1)
    end = workbook.index("</sheets>")
    swapped = workbook[:one] + workbook[two:end] + workbook[one:two] + workbook[end:]
    rewrite(buffer.getvalue(), "sheet_order.xlsx", {"xl/workbook.xml": swapped.encode()})


CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/data.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    "</Types>"
)
ROOT_RELS = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
    "</Relationships>"
)
WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>'
)
SHEET_HEAD = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
)


def workbook_rels(sheet_target, shared_strings=False):
    rels = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" '
        'Target="%s"/>' % sheet_target
    )
    if shared_strings:
        rels += (
            '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
            'Target="sharedStrings.xml"/>'
        )
    return rels + "</Relationships>"


def hand_made(name, sheet_xml, sheet_target="worksheets/data.xml", shared=None, sheet_part=None):
    parts = [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", ROOT_RELS),
        ("xl/workbook.xml", WORKBOOK),
        ("xl/_rels/workbook.xml.rels", workbook_rels(sheet_target, shared is not None)),
    ]
    if shared is not None:
        parts.append(("xl/sharedStrings.xml", shared))
    if sheet_xml is not None:
        parts.append((sheet_part or "xl/worksheets/data.xml", sheet_xml))
    write_parts(name, parts)


def strings():
    """Inline strings, rich text runs, a reading aid that is no text, an
    escaped control character, and cells without references."""
    shared = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">'
        "<si><r><t>Rich </t></r><r><rPr><b/></rPr><t>text</t></r></si>"
        "<si><t>漢字</t><rPh sb=\"0\" eb=\"2\"><t>かんじ</t></rPh></si>"
        "</sst>"
    )
    sheet = SHEET_HEAD + (
        '<dimension ref="A1:C3"/><sheetData>'
        '<row r="1"><c r="A1" t="inlineStr"><is><t>inline</t></is></c>'
        '<c r="B1" t="inlineStr"><is><r><t>in</t></r><r><t>line runs</t></r></is></c></row>'
        '<row r="2"><c r="A2" t="s"><v>0</v></c><c r="B2" t="s"><v>1</v></c>'
        '<c r="C2" t="inlineStr"><is><t>line_x000D_break &amp; more</t></is></c></row>'
        '<row r="3"><c t="str"><f>A1</f><v>formula text</v></c><c><v>3</v></c></row>'
        "</sheetData></worksheet>"
    )
    hand_made("strings.xlsx", sheet, shared=shared)


def markup():
    """A comment and a CDATA section holding a row's end tag, and a sheet
    whose elements carry a namespace prefix."""
    hand_made(
        "cdata.xlsx",
        SHEET_HEAD + '<sheetData><row r="1"><c r="A1"><v>1</v></c></row><!-- a note -->'
        '<row r="2"><c r="A2" t="inlineStr"><is><t><![CDATA[a</row>b]]></t></is></c></row>'
        "</sheetData></worksheet>",
    )
    hand_made(
        "prefixed.xlsx",
        '<?xml version="1.0" encoding="UTF-8"?>'
        '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
        '<x:dimension ref="A1:B2"/><x:sheetData>'
        '<x:row r="1"><x:c r="A1"><x:v>1.25</x:v></x:c><x:c r="B1" t="inlineStr"><x:is><x:t>p</x:t></x:is></x:c></x:row>\n'
        '<x:row r="2"><x:c r="B2"><x:v>2</x:v></x:c></x:row>'
        "</x:sheetData></x:worksheet>",
    )


def edge_values():
    """Cells other readers read in their own way: an inline string beside a
    value element (either order), numbers past the range of a double, a
    value that is no number; and a package whose root relationships are
    damaged while the workbook stands at its usual place."""
    hand_made(
        "edge_values.xlsx",
        SHEET_HEAD + "<sheetData>"
        '<row r="1"><c r="A1" t="inlineStr"><is><t>1.0</t></is><v>1.</v></c>'
        '<c r="B1"><v>1.797693134862316e+308</v></c><c r="C1"><v>NaN</v></c></row>'
        '<row r="2"><c r="A2" t="inlineStr"><v>7</v><is><t>text</t></is></c>'
        '<c r="B2"><v>-1e309</v></c><c r="C2"><v>1e-400</v></c></row>'
        "</sheetData></worksheet>",
    )
    good = SHEET_HEAD + '<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>'
    write_parts(
        "damaged_root_rels.xlsx",
        [
            ("[Content_Types].xml", CONTENT_TYPES),
            ("_rels/.rels", ROOT_RELS[: len(ROOT_RELS) // 2]),
            ("xl/workbook.xml", WORKBOOK),
            ("xl/_rels/workbook.xml.rels", workbook_rels("worksheets/data.xml")),
            ("xl/worksheets/data.xml", good),
        ],
    )


def noncharacters():
    """U+FFFE and U+FFFF are well-formed UTF-8 but no XML characters: a cell
    holding one is malformed XML, however the sheet is read."""
    hand_made(
        "noncharacter.xlsx",
        SHEET_HEAD + '<sheetData><row r="1"><c r="A1"><v>1</v></c></row>'
        '<row r="2"><c r="A2" t="inlineStr"><is><t>a\ufffeb</t></is></c></row>'
        "</sheetData></worksheet>",
    )


def broken():
    good = SHEET_HEAD + '<sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>'
    hand_made(
        "malformed_xml.xlsx",
        SHEET_HEAD + '<sheetData><row r="1"><c r="A1"><v>1</v></c></row>'
        '<row r="2"><c r="A2"><v>2</c></row></sheetData></worksheet>',
    )
    hand_made("missing_sheet.xlsx", None)
    hand_made(
        "huge_dimension.xlsx",
        SHEET_HEAD + '<dimension ref="A1:C1048577"/><sheetData/></worksheet>',
    )
    hand_made(
        "huge_cell.xlsx",
        SHEET_HEAD + '<sheetData><row r="1"><c r="XFE1"><v>1</v></c></row></sheetData></worksheet>',
    )
    hand_made(
        "bad_cell_ref.xlsx",
        SHEET_HEAD + '<sheetData><row r="1"><c r="A1"><v>1</v></c><c r="1B"><v>2</v></c>'
        "</row></sheetData></worksheet>",
    )
    hand_made(
        "doctype.xlsx",
        '<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM "file:///etc/passwd">]>'
        + SHEET_HEAD[SHEET_HEAD.index("<worksheet"):]
        + '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&x;</t></is></c></row>'
        "</sheetData></worksheet>",
    )
    hand_made("escaping_target.xlsx", good, sheet_target="../../outside.xml", sheet_part="outside.xml")
    # A zip whose data was cut off: the central directory is gone.
    with open(os.path.join(DATA, "range_a1_c10.xlsx"), "rb") as source:
        data = source.read()
    with open(os.path.join(DATA, "damaged.xlsx"), "wb") as out:
        out.write(data[: len(data) // 2])
    # The sheet part claims to inflate to 100 bytes, in both of its headers.
    lying = bytearray(data)
    info = zipfile.ZipFile(io.BytesIO(data)).getinfo("xl/worksheets/sheet1.xml")
    struct.pack_into("<I", lying, info.header_offset + 22, 100)
    at = lying.find(b"PK\x01\x02")
    while at >= 0:
        length = struct.unpack_from("<H", lying, at + 28)[0]
        if lying[at + 46 : at + 46 + length] == b"xl/worksheets/sheet1.xml":
            struct.pack_into("<I", lying, at + 24, 100)
        at = lying.find(b"PK\x01\x02", at + 4)
    with open(os.path.join(DATA, "lying_size.xlsx"), "wb") as out:
        out.write(lying)
    with open(os.path.join(DATA, "not_a_workbook.xlsx"), "w") as out:
        out.write("t\n1\n2\n")


def crafted():
    """Small parts of shapes no workbook has, which cost an XML reader time growing with the
    square of an element's attributes, or memory for every level of nesting."""
    attributes = " ".join('a%d="1"' % i for i in range(5000))
    hand_made(
        "crafted_attributes.xlsx",
        SHEET_HEAD + '<sheetData><row r="1"><c r="A1" %s><v>1</v></c></row></sheetData></worksheet>'
        % attributes,
    )
    hand_made(
        "crafted_nesting_in_cell.xlsx",
        SHEET_HEAD + '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>'
        + "<x>" * 100000 + "</x>" * 100000 + "</t></is></c></row></sheetData></worksheet>",
    )
    hand_made(
        "crafted_nesting_before_rows.xlsx",
        SHEET_HEAD + "<sheetPr>" + "<x>" * 100000 + "</x>" * 100000
        + '</sheetPr><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>',
    )
    ods(
        "crafted_nesting.ods",
        '<table:table table:name="S"><table:table-row><table:table-cell office:value-type="string">'
        "<text:p>" + "<text:span>" * 100000 + "x" + "</text:span>" * 100000
        + "</text:p></table:table-cell></table:table-row></table:table>",
    )
    ods(
        "crafted_attributes.ods",
        '<table:table table:name="S"><table:table-row><table:table-cell office:value-type="float" '
        'office:value="1" ' + " ".join('a%d="1"' % i for i in range(5000))
        + "/></table:table-row></table:table>",
    )


def biff():
    """The .xls fixture, from xlwt."""
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Лист")
    ws.write(0, 0, "t")
    ws.write(0, 1, "Температура")
    for row in range(1, 5):
        ws.write(row, 0, row)
    ws.write(1, 1, 1.5)
    ws.write(3, 1, -2.25)
    ws.write(5, 2, datetime.date(2024, 3, 15), xlwt.easyxf(num_format_str="DD.MM.YYYY"))
    ws.write(6, 2, datetime.datetime(2024, 3, 15, 13, 45, 30),
             xlwt.easyxf(num_format_str="DD.MM.YYYY hh:mm:ss"))
    wb.add_sheet("Second").write(0, 0, "wrong sheet")
    wb.save(os.path.join(DATA, "kinds.xls"))
    # A compound file cut off after its first sectors.
    with open(os.path.join(DATA, "kinds.xls"), "rb") as source:
        data = source.read()
    with open(os.path.join(DATA, "damaged.xls"), "wb") as out:
        out.write(data[:2048])


def formulas():
    """Formula results, booleans and errors in an .xls written by
    LibreOffice (optional: without soffice the checked-in file stays)."""
    if not shutil.which("soffice"):
        print("soffice not found: data/formulas.xls left as it is")
        return
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["A1"] = "=2*3"
    ws["A2"] = "=1/0"
    ws["A3"] = '="a"&"b"'
    ws["A4"] = "=1=1"
    ws["A5"] = "=DATE(2024,3,15)"
    ws["A5"].number_format = "dd.mm.yyyy"
    ws["A6"] = False
    ws["A7"] = "#N/A"
    ws["A7"].data_type = "e"
    ws["B1"] = 1.5
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "formulas.xlsx")
        wb.save(source)
        subprocess.run(
            ["soffice", "--headless", "-env:UserInstallation=file://" + folder + "/profile",
             "--convert-to", "xls", "--outdir", folder, source],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(folder, "formulas.xls"), os.path.join(DATA, "formulas.xls"))


def derived_from_real():
    """Real workbooks of data/real with one feature added that other writers
    put there: their expected data base stays the original's."""
    def real(name):
        with open(os.path.join(DATA, "real", name), "rb") as f:
            return f.read()

    def part(data, name):
        return zipfile.ZipFile(io.BytesIO(data)).read(name).decode("utf-8")

    # An extension list whose workbookPr (of another namespace) has no
    # date1904 attribute.
    book = real("ejs_1904_b2.xlsx")
    workbook = part(book, "xl/workbook.xml").replace(
        "</workbook>",
        '<extLst><ext uri="{140A7094-0E35-4892-8432-C4D2E57EDEB5}" '
        'xmlns:x15="http://schemas.microsoft.com/office/spreadsheetml/2010/11/main">'
        '<x15:workbookPr chartTrackingRefBase="1"/></ext></extLst></workbook>')
    rewrite(book, "real_1904_extlist.xlsx", {"xl/workbook.xml": workbook.encode()})

    # A dimension given as a row range.
    book = real("sj_minimal_numbers.xlsx")
    sheet = part(book, "xl/worksheets/sheet1.xml").replace('<dimension ref="A1:B3"/>',
                                                           '<dimension ref="1:3"/>')
    rewrite(book, "real_row_range_dimension.xlsx", {"xl/worksheets/sheet1.xml": sheet.encode()})

    # Empty sheetData elements nested inside the sheet's, early and late,
    # and late only (past the first piece the reader takes in).
    book = real("tl_no_styles_shared_strings.xlsx")
    for name, rows in (("real_nested_sheetdata.xlsx", ("3", "1500")),
                       ("real_nested_sheetdata_late.xlsx", ("2000",))):
        sheet = part(book, "xl/worksheets/sheet.xml")
        for row in rows:
            end = sheet.index("</x:row>", sheet.index('<x:row r="%s"' % row)) + len("</x:row>")
            sheet = sheet[:end] + "<x:sheetData/>" + sheet[end:]
        rewrite(book, name, {"xl/worksheets/sheet.xml": sheet.encode()})


def amplification_from_real():
    """real/poi_shared_strings_amplification.xlsx with its rows counted from
    1, so that its thousands of references to one long shared string are
    valid cells."""
    import re
    with open(os.path.join(DATA, "real", "poi_shared_strings_amplification.xlsx"), "rb") as f:
        book = f.read()
    sheet = zipfile.ZipFile(io.BytesIO(book)).read("xl/worksheets/sheet1.xml").decode("utf-8")
    sheet = re.sub(r'<row r="(\d+)"', lambda m: '<row r="%d"' % (int(m.group(1)) + 1), sheet)
    sheet = re.sub(r'<c r="([A-Z]+)(\d+)"',
                   lambda m: '<c r="%s%d"' % (m.group(1), int(m.group(2)) + 1), sheet)
    rewrite(book, "real_shared_strings_amplification.xlsx",
            {"xl/worksheets/sheet1.xml": sheet.encode()})


def placement():
    """Cells that take their place from the elements before them, rows out
    of order and rows past the limit: the sheet is cut into pieces of rows
    that are read apart, and each piece must place its cells as one read
    of the whole sheet does."""
    hand_made(
        "rows_without_references.xlsx",
        SHEET_HEAD + "<sheetData>"
        "<row><c><v>1</v></c><c><v>2</v></c></row>\n"
        "<row><c><v>3</v></c></row>\n"
        '<row r="5"><c><v>5</v></c><c r="C5"><v>6</v></c><c><v>7</v></c></row>\n'
        "<row><c><v>8</v></c></row>\n"
        "<c><v>9</v></c>\n"
        '<row><c r="B8" t="inlineStr"><is><t>ten</t></is></c><c/><c><v>11</v></c></row>\n'
        "<row><c><v>12</v></c></row>"
        "</sheetData></worksheet>",
    )
    hand_made(
        "rows_out_of_order.xlsx",
        SHEET_HEAD + "<sheetData>"
        '<row r="3"><c r="A3"><v>3</v></c><c r="C3" t="inlineStr"><is><t>c3</t></is></c></row>\n'
        '<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>0.5</v></c></row>\n'
        '<row r="3"><c r="A3"><v>33</v></c></row>\n'
        '<row r="2"><c r="C2"><v>2</v></c></row>'
        "</sheetData></worksheet>",
    )
    hand_made(
        "rows_past_the_limit.xlsx",
        SHEET_HEAD + "<sheetData>"
        '<row r="1048575"><c><v>1</v></c></row>\n'
        "<row><c><v>2</v></c></row>\n"
        '<row><c r="C3"><v>3</v></c></row>'
        "</sheetData></worksheet>",
    )
    hand_made(
        "cells_past_the_limit.xlsx",
        SHEET_HEAD + "<sheetData>"
        '<row r="1"><c><v>1</v></c></row>\n'
        "<row>" + "<c><v>1</v></c>" * 16385 + "</row>"
        "</sheetData></worksheet>",
    )


def bad_checksum():
    """A sheet whose data inflates well but whose checksum, in both headers,
    is wrong: the reader that inflates a part at once must leave it to the
    stream, which reads the rows and then refuses the part."""
    rows = "".join('<row r="%d"><c r="A%d"><v>%d</v></c></row>' % (r, r, r) for r in range(1, 201))
    name = "bad_checksum.xlsx"
    hand_made(name, SHEET_HEAD + "<sheetData>" + rows + "</sheetData></worksheet>")
    with open(os.path.join(DATA, name), "rb") as source:
        data = bytearray(source.read())
    info = zipfile.ZipFile(io.BytesIO(bytes(data))).getinfo("xl/worksheets/data.xml")
    wrong = info.CRC ^ 0x5A5A5A5A
    struct.pack_into("<I", data, info.header_offset + 14, wrong)
    at = data.find(b"PK\x01\x02")
    while at >= 0:
        length = struct.unpack_from("<H", data, at + 28)[0]
        if data[at + 46 : at + 46 + length] == b"xl/worksheets/data.xml":
            struct.pack_into("<I", data, at + 16, wrong)
        at = data.find(b"PK\x01\x02", at + 4)
    with open(os.path.join(DATA, name), "wb") as out:
        out.write(data)


ODS_NAMESPACES = (
    'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
)


def ods(name, table_xml, namespaces=ODS_NAMESPACES, body="office:spreadsheet"):
    """An OpenDocument spreadsheet whose first table is table_xml."""
    prefix = body.split(":")[0]
    content = (
        '<?xml version="1.0" encoding="UTF-8"?>'
        "<%s:document-content %s><%s:body><%s>%s</%s></%s:body></%s:document-content>"
        % (prefix, namespaces, prefix, body, table_xml, body, prefix, prefix)
    )
    with zipfile.ZipFile(os.path.join(DATA, name), "w", zipfile.ZIP_DEFLATED) as out:
        entry = zipfile.ZipInfo("mimetype", FIXED_TIME)
        out.writestr(entry, "application/vnd.oasis.opendocument.spreadsheet")
        entry = zipfile.ZipInfo("content.xml", FIXED_TIME)
        entry.compress_type = zipfile.ZIP_DEFLATED
        out.writestr(entry, content)


def opendocument():
    """Repeats that must not be written out, odd namespace prefixes, texts
    and values beside the real files, and refused ones."""
    # A value after a million repeated empty rows, a value repeated over
    # columns and rows, empty repeats far past the limits at the end.
    ods(
        "ods_repeats.ods",
        '<table:table table:name="S">'
        '<table:table-row><table:table-cell office:value-type="string"><text:p>a</text:p>'
        '</table:table-cell><table:table-cell table:style-name="ce1" '
        'table:number-columns-repeated="16383"/></table:table-row>'
        '<table:table-row table:number-rows-repeated="1000000">'
        '<table:table-cell table:number-columns-repeated="16384"/></table:table-row>'
        '<table:table-row table:number-rows-repeated="2"><table:table-cell/>'
        '<table:table-cell office:value-type="float" office:value="7" '
        'table:number-columns-repeated="3"><text:p>7</text:p></table:table-cell>'
        '<table:table-cell table:number-columns-repeated="999999"/></table:table-row>'
        '<table:table-row table:number-rows-repeated="999999999">'
        '<table:table-cell table:number-columns-repeated="999999999"/></table:table-row>'
        "</table:table>",
    )
    # Prefixes other than the usual ones name the same elements.
    ods(
        "ods_prefixes.ods",
        '<t:table t:name="S"><t:table-header-rows><t:table-row>'
        '<t:table-cell o:value-type="percentage" o:value="0.125"><x:p>12.5%</x:p></t:table-cell>'
        '<t:table-cell o:value-type="string"><o:annotation><x:p>a note</x:p></o:annotation>'
        '<x:p>one<x:s x:c="2"/>two<x:tab/>three</x:p><x:p>four<x:line-break/>five</x:p>'
        '</t:table-cell></t:table-row></t:table-header-rows>'
        '<t:table-row><t:table-cell o:value-type="time" o:time-value="PT36H00M00S"/>'
        '<t:table-cell o:value-type="date" o:date-value="2024-02-29T23:59:59.6"/>'
        '<t:table-cell o:value-type="boolean" o:boolean-value="false"/>'
        '<t:table-cell t:style-name="ce1"/></t:table-row>'
        "</t:table>"
        '<t:table t:name="Second"><t:table-row><t:table-cell o:value-type="float" '
        'o:value="2"/></t:table-row></t:table>',
        namespaces='xmlns:o="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:t="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:x="urn:oasis:names:tc:opendocument:xmlns:text:1.0"',
        body="o:spreadsheet",
    )
    shutil.copy(os.path.join(DATA, "ods_prefixes.ods"), os.path.join(DATA, "ods_named_xlsx.xlsx"))
    # 02:30 on the day Central Europe's clocks skip from 02:00 to 03:00.
    ods(
        "ods_clock_change.ods",
        '<table:table table:name="S"><table:table-row>'
        '<table:table-cell office:value-type="date" office:date-value="2021-03-28T02:30:00"/>'
        '<table:table-cell office:value-type="date" office:date-value="2021-03-28"/>'
        "</table:table-row></table:table>",
    )
    hand_made(
        "xlsx_clock_change.xlsx",
        SHEET_HEAD + '<sheetData><row r="1"><c r="A1" t="d"><v>2021-03-28T02:30:00</v></c>'
        '<c r="B1" t="d"><v>2021-03-28</v></c></row></sheetData></worksheet>',
    )
    # A kilobyte that would write a long text 16 billion times.
    ods(
        "ods_repeated_text.ods",
        '<table:table><table:table-row table:number-rows-repeated="1000000">'
        '<table:table-cell office:value-type="string" table:number-columns-repeated="16384">'
        "<text:p>" + "x" * 500 + "</text:p></table:table-cell></table:table-row></table:table>",
    )
    ods(
        "ods_rows_past_the_limit.ods",
        '<table:table><table:table-row table:number-rows-repeated="1048576">'
        "<table:table-cell/></table:table-row><table:table-row>"
        '<table:table-cell office:value-type="float" office:value="1"/></table:table-row>'
        "</table:table>",
    )
    ods("ods_text_document.odt", "<text:p>prose</text:p>", body="office:text")


def biff12_record(kind, payload=b""):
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


def biff12_cell(kind, column, style, payload, row=None):
    return biff12_record(kind, struct.pack("<II", column, style) + payload)


def xlsb(name, sheet_records, strings=None, formats=(), cell_formats=(0,), date1904=False):
    """A binary workbook of one sheet: its cell records between the sheet
    data's begin and end, shared strings, number formats and cell formats
    (number format ids)."""
    ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    workbook = (
        biff12_record(131)
        + biff12_record(153, struct.pack("<II", 1 if date1904 else 0, 0) + biff12_text(""))
        + biff12_record(143)
        + biff12_record(156, struct.pack("<II", 0, 1) + biff12_text("rId1") + biff12_text("Data"))
        + biff12_record(144)
        + biff12_record(132)
    )
    styles = b"".join(biff12_record(44, struct.pack("<H", i) + biff12_text(code)) for i, code in formats)
    styles += biff12_record(617, struct.pack("<I", len(cell_formats)))
    styles += b"".join(biff12_record(47, struct.pack("<HH", 0, f) + b"\0" * 12) for f in cell_formats)
    styles += biff12_record(618)
    sheet = biff12_record(129) + biff12_record(145) + b"".join(sheet_records) + biff12_record(146)
    rels = (
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.bin"/>'
        '<Relationship Id="rId2" Type="%s/styles" Target="styles.bin"/>' % (ns, ns)
    )
    parts = [("xl/workbook.bin", workbook), ("xl/styles.bin", styles), ("xl/worksheets/sheet1.bin", sheet)]
    if strings is not None:
        rels += '<Relationship Id="rId3" Type="%s/sharedStrings" Target="sharedStrings.bin"/>' % ns
        sst = biff12_record(159, struct.pack("<II", len(strings), len(strings)))
        sst += b"".join(biff12_record(19, b"\0" + biff12_text(s)) for s in strings)
        parts.append(("xl/sharedStrings.bin", sst + biff12_record(160)))
    root = (
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.bin"/>'
        "</Relationships>" % ns
    )
    parts = [
        ("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
        ("_rels/.rels", root),
        ("xl/_rels/workbook.bin.rels", rels + "</Relationships>"),
    ] + parts
    write_parts(name, parts)


def binary_workbooks():
    """Every kind of cell record and number, and refused ones."""
    def row(number, style=0, flags=0):
        return biff12_record(0, struct.pack("<IIHBBI", number, style, 300, 0, flags, 0))

    def rk(column, word, style=0):
        return biff12_cell(2, column, style, struct.pack("<I", word))

    def real(column, value, style=0):
        return biff12_cell(5, column, style, struct.pack("<d", value))

    float_rk = struct.unpack("<Q", struct.pack("<d", 1.5))[0] >> 32
    xlsb(
        "xlsb_kinds.xlsb",
        [
            row(0),
            rk(0, (42 << 2) | 2),  # integer
            rk(1, ((-1234 << 2) | 3) & 0xFFFFFFFF),  # integer / 100
            rk(2, float_rk & 0xFFFFFFFC),  # the high bits of a double
            rk(3, (float_rk & 0xFFFFFFFC) | 1),  # the same / 100
            real(4, 0.1 + 0.2),
            row(1),
            real(0, 45351.5, style=1),  # custom date format
            rk(1, (45351 << 2) | 2, style=2),  # built-in date format 14
            biff12_cell(7, 2, 0, struct.pack("<I", 1)),
            biff12_cell(6, 3, 0, biff12_text("inline")),
            biff12_cell(62, 4, 0, b"\0" + biff12_text("rich")),
            row(2),
            biff12_cell(4, 0, 0, b"\1"),
            biff12_cell(10, 1, 0, b"\0" + b"\0" * 6),
            biff12_cell(3, 2, 0, b"\x07"),
            biff12_cell(11, 3, 0, b"\x2a" + b"\0" * 6),
            biff12_cell(8, 4, 0, biff12_text("cached") + b"\0" * 6),
            biff12_cell(9, 5, 0, struct.pack("<d", 2.25) + b"\0" * 6),
            row(4),
            biff12_cell(1, 7, 0, b""),  # a blank cell: in the used range
        ],
        strings=["first", "second"],
        formats=[(164, "yyyy-mm-dd hh:mm")],
        cell_formats=(0, 164, 14),
    )
    xlsb(
        "xlsb_1904.xlsb",
        [row(0), rk(0, (0 << 2) | 2, style=1), rk(1, (1 << 2) | 2, style=1)],
        cell_formats=(0, 14),
        date1904=True,
    )
    xlsb("xlsb_cut_record.xlsb", [row(0), rk(0, 6), biff12_record(5, struct.pack("<II", 1, 0))[:-2] + b"\x05"])
    xlsb("xlsb_missing_string.xlsb", [row(0), biff12_cell(7, 0, 0, struct.pack("<I", 2))], strings=["only"])
    xlsb("xlsb_cell_past_the_limit.xlsb", [row(0), rk(16384, (1 << 2) | 2)])
    xlsb("xlsb_row_past_the_limit.xlsb", [row(1048576), rk(0, (1 << 2) | 2)])


if __name__ == "__main__":
    os.makedirs(DATA, exist_ok=True)
    range_a1_c10()
    from_b2()
    value_kinds()
    one_cell_and_empty()
    sheet_order()
    strings()
    markup()
    edge_values()
    broken()
    crafted()
    noncharacters()
    biff()
    formulas()
    derived_from_real()
    amplification_from_real()
    placement()
    bad_checksum()
    opendocument()
    binary_workbooks()
