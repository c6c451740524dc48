// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/PackageParts.h"

#include "platform/core/Errors.h"
#include "table/WorkbookError.h"
#include "table/XmlPartReader.h"
#include "table/ZipArchive.h"

#include <QStringList>
#include <QUrl>

namespace korvant {

// Follows relationships from one package part to the next. A part name gives its folder and its
// relationships part, readRelationships turns that part into a hash by id, and relationshipPart
// resolves an entry's target against the folder of the part that owns it. officeDocumentPart
// starts this chain at the package root, and firstWorksheetPart ends it at a sheet.
QString packageFolderOf(const QString& part)
{
    return part.left(part.lastIndexOf(u'/') + 1);
}

QString relationshipsPartOf(const QString& part)
{
    return packageFolderOf(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) +
           QStringLiteral(".rels");
}

std::optional<QString> resolvePackageTarget(const QString& folder, const QString& target)
{
    // Decoding comes before the split, so an escaped separator or "%2E%2E" is treated like a plain
    // one and cannot slip past the check for climbing out.
    QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    decoded.replace(u'\\', u'/');
    // A leading slash means the package root, so the folder is ignored.
    const QString joined = decoded.startsWith(u'/') ? decoded.mid(1) : folder + decoded;
    QStringList segments;
    for (const QString& segment : joined.split(u'/')) {
        if (segment.isEmpty() || segment == u".")
            continue;
        // From "xl/", "../docProps/app.xml" gives "docProps/app.xml", while "../../a.xml" finds no
        // segment left to remove and gives nothing.
        if (segment == u"..") {
            if (segments.isEmpty())
                return std::nullopt;
            segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    if (segments.isEmpty())
        return std::nullopt;
    return segments.join(u'/');
}

// The size test keeps the index of the slash from going below zero when the type equals the kind.
// The slash makes the kind a whole last segment, so "/dialogworksheet" is no "worksheet".
bool isRelationshipType(const QString& type, QStringView kind)
{
    return type.endsWith(kind) && type.size() > kind.size() &&
           type[type.size() - kind.size() - 1] == u'/';
}

QHash<QString, PackageRelationship> readRelationships(ZipArchive& zip, const QString& path,
                                                      const QString& part)
{
    using Token = QXmlStreamReader::TokenType;
    QHash<QString, PackageRelationship> relationships;
    if (!zip.contains(part))
        return relationships;
    XmlPartReader reader(path, zip.open(part));
    QXmlStreamReader& xml = reader.xml();
    for (Token token = reader.next(); token != Token::EndDocument; token = reader.next()) {
        if (token != Token::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // A repeated Id replaces the earlier entry. Without a TargetMode the relationship counts
        // as internal.
        relationships.insert(
            attributes.value(QLatin1String("Id")).toString(),
            PackageRelationship{attributes.value(QLatin1String("Type")).toString(),
                                attributes.value(QLatin1String("Target")).toString(),
                                attributes.value(QLatin1String("TargetMode"))
                                        .compare(u"External", Qt::CaseInsensitive) == 0});
    }
    return relationships;
}

QString firstWorksheetPart(const QString& path, const QString& folder,
                           const QHash<QString, PackageRelationship>& relationships,
                           const QStringList& sheetIds)
{
    // Sheets of another type are passed over, but an id without a relationship throws at once,
    // even if a worksheet follows.
    for (const QString& id : sheetIds) {
        const auto found = relationships.constFind(id);
        if (found == relationships.cend())
            throwWorkbookError(path,
                               QStringLiteral("The sheet relationship \"%1\" is missing.").arg(id));
        if (isRelationshipType(found->type, u"worksheet"))
            return relationshipPart(path, folder, *found);
    }
    throwWorkbookError(path, QStringLiteral("The workbook has no worksheet."));
}

QString relationshipPart(const QString& path, const QString& folder,
                         const PackageRelationship& relationship)
{
    // An external target is never resolved, so it ends in the same error as one that climbs out.
    const std::optional<QString> name =
        relationship.external ? std::nullopt : resolvePackageTarget(folder, relationship.target);
    if (!name)
        throwWorkbookError(
            path,
            QStringLiteral("The part \"%1\" lies outside the workbook.").arg(relationship.target));
    return *name;
}

QString officeDocumentPart(ZipArchive& zip, const QString& path, const QString& usual)
{
    const QString root = QStringLiteral("_rels/.rels");
    if (!zip.contains(root))
        return usual;
    try {
        for (const PackageRelationship& relationship : readRelationships(zip, path, root)) {
            if (!isRelationshipType(relationship.type, u"officeDocument"))
                continue;
            // Root targets are relative to the package itself, hence the empty folder.
            const QString part = relationshipPart(path, QString(), relationship);
            // A named part that is missing is still returned when usual is no better; otherwise
            // the search goes on and may end at usual.
            if (zip.contains(part) || usual.isEmpty() || !zip.contains(usual))
                return part;
        }
    } catch (const FormatError&) {
        // Damaged package relationships: the workbook at its usual place
        // still reads.
        if (usual.isEmpty() || !zip.contains(usual))
            throw;
    }
    return usual;
}

} // namespace korvant
