// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace korvant {

class ZipArchive;

// How the parts of an Office Open XML package (.xlsx, .xlsb) find each
// other: relationship parts that name a type and a target.
struct PackageRelationship
{
    QString type;
    QString target;
    bool external = false;
};

QString packageFolderOf(const QString& part);
// xl/workbook.xml -> xl/_rels/workbook.xml.rels
QString relationshipsPartOf(const QString& part);
// A relationship target as a part name inside the archive; nothing when the
// target climbs out of it.
std::optional<QString> resolvePackageTarget(const QString& folder, const QString& target);
// Whether a relationship type URI ends in /kind.
bool isRelationshipType(const QString& type, QStringView kind);

// The relationships by id of a relationships part; none when it is missing.
QHash<QString, PackageRelationship> readRelationships(ZipArchive& zip, const QString& path,
                                                      const QString& part);
// The part a relationship of a part in folder points to; throws the workbook
// error for a target outside the workbook.
QString relationshipPart(const QString& path, const QString& folder,
                         const PackageRelationship& relationship);
// The part of the first of the sheets (their relationship ids, in workbook order) that is
// a worksheet; throws the workbook error for a missing relationship or no worksheet.
QString firstWorksheetPart(const QString& path, const QString& folder,
                           const QHash<QString, PackageRelationship>& relationships,
                           const QStringList& sheetIds);
// The workbook part the package's root relationships name, else usual;
// usual too where they name a missing part or are damaged and usual is
// there.
QString officeDocumentPart(ZipArchive& zip, const QString& path, const QString& usual);

} // namespace korvant
