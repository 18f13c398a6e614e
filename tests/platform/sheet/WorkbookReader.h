#pragma once
// Reads a workbook back with an independent reader (openpyxl under Debian's /usr/bin/python3), never
// with the writer under test. Header-only, with the reader's script inside, so that any test
// target can use it without build settings of its own.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace workbook_reader {

// What the script prints, as JSON:
// {"sheets": [{"name", "cells": {"A1": {"type": "number"|"integer"|"date"|"text", "value",
//   "format"}}, "widths": {"A": 12.0}, "freeze": "A2"|null,
//   "charts": [{"kind", "title", "x_axis_title", "series": [{"title", "categories", "values"}]}]}]}
inline const char *script()
{
    return R"PY(import datetime
import json
import sys

import openpyxl


def text_of(title):
    """The plain text of an openpyxl chart or axis title (None when there is none)."""
    if title is None or title.tx is None or title.tx.rich is None:
        return None
    parts = []
    for paragraph in title.tx.rich.p:
        for run in paragraph.r or []:
            parts.append(run.t)
    return "".join(parts)


def series_title(series):
    if series.tx is None:
        return None
    if series.tx.strRef is not None:
        return series.tx.strRef.f
    return series.tx.v


def reference(data):
    if data is None:
        return None
    for kind in ("numRef", "strRef"):
        ref = getattr(data, kind, None)
        if ref is not None:
            return ref.f
    return None


def cell_of(cell):
    value = cell.value
    if isinstance(value, (datetime.datetime, datetime.time)):
        # A date-format cell holding 0 reads as a time of day (the day before 1900 has no date).
        return {"type": "date", "value": value.isoformat(), "format": cell.number_format}
    if isinstance(value, bool):
        return {"type": "text", "value": str(value), "format": cell.number_format}
    if isinstance(value, int):
        return {"type": "integer", "value": value, "format": cell.number_format}
    if isinstance(value, float):
        return {"type": "number", "value": value, "format": cell.number_format}
    return {"type": "text", "value": value, "format": cell.number_format}


def main():
    # A file object: the reader then does not insist on an ".xlsx" name.
    with open(sys.argv[1], "rb") as stream:
        book = openpyxl.load_workbook(stream)
    sheets = []
    for sheet in book.worksheets:
        cells = {}
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells[cell.coordinate] = cell_of(cell)
        widths = {}
        for letter, dimension in sheet.column_dimensions.items():
            if dimension.customWidth:
                widths[letter] = dimension.width
        charts = []
        for chart in sheet._charts:
            charts.append({
                "kind": type(chart).__name__,
                "title": text_of(chart.title),
                "x_axis_title": text_of(chart.x_axis.title),
                "series": [{"title": series_title(s), "categories": reference(s.cat), "values": reference(s.val)}
                           for s in chart.series],
            })
        sheets.append({"name": sheet.title, "cells": cells, "widths": widths,
                       "freeze": sheet.freeze_panes, "charts": charts})
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
)PY";
}

} // namespace workbook_reader

// The workbook at path as the script reads it; on failure a warning, error set, and an empty object.
inline QJsonObject readWorkbook(const QString &path, QString *error = nullptr)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(workbook_reader::script()), path});
    const bool finished = reader.waitForFinished(60000);
    const QByteArray output = reader.readAllStandardOutput();
    if (!finished || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        const QString message = QStringLiteral("leitura da planilha %1 falhou: %2 %3")
                                    .arg(path, reader.errorString(), QString::fromUtf8(reader.readAllStandardError()));
        qWarning("%s", qPrintable(message));
        if (error)
            *error = message;
        return {};
    }
    return QJsonDocument::fromJson(output).object();
}

// The named sheet of a read workbook (empty when absent).
inline QJsonObject sheetNamed(const QJsonObject &book, const QString &name)
{
    for (const QJsonValue &sheet : book.value(QStringLiteral("sheets")).toArray())
        if (sheet.toObject().value(QStringLiteral("name")).toString() == name)
            return sheet.toObject();
    return {};
}

// The names of a read workbook's sheets, in order.
inline QStringList sheetNames(const QJsonObject &book)
{
    QStringList names;
    for (const QJsonValue &sheet : book.value(QStringLiteral("sheets")).toArray())
        names << sheet.toObject().value(QStringLiteral("name")).toString();
    return names;
}

// The text of one part of the workbook's package, such as "xl/worksheets/sheet1.xml", read with
// Python's zipfile; empty (and a warning) when the file or the part cannot be read. For what the
// reader above does not show: page setup, header, print area, cells far down or to the right.
inline QString readWorkbookPart(const QString &path, const QString &part)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\n"
                                 "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))\n"),
                  path, part});
    const bool finished = reader.waitForFinished(60000);
    if (!finished || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning("leitura de %s em %s falhou: %s", qPrintable(part), qPrintable(path), reader.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}
