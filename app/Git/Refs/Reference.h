#pragma once

#include "Git/Refs/GitPoint.h"
#include "GitValues/Sha.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace krel {

class Reference;
using ReferencePtr = std::shared_ptr<const Reference>;

// A named reference (branch, remote-tracking branch, tag, bisect mark); never changes once built.
class Reference : public GitPoint {
public:
    Reference(Sha sha, QString fullReference, QString name, QDateTime committerDate = epoch());
    ~Reference() override = default;

    const Sha& sha() const { return sha_; }
    const QString& fullReference() const { return fullReference_; }
    const QString& name() const { return name_; }
    const QDateTime& committerDate() const { return committerDate_; }
    // The committer date in milliseconds since the epoch, the lowest value when it is invalid:
    // ordered as the dates are, and cheap to compare when sorting a hundred thousand tags.
    qint64 committerTime() const { return committerTime_; }

    QString objectName() const override { return fullReference_; }
    QString friendlyName() const override { return name_; }

    // The object of the matching kind for a full name, or null for names of no known kind.
    // `dereferencedSha` (40 lowercase digits, or empty) is used for tags only: when valid it
    // becomes the tag's id and `sha` its tag object's id.
    static ReferencePtr create(const Sha& sha, bool isActive, const QString& fullReference,
                               const std::optional<QString>& upstreamFullReference, const QString& dereferencedSha,
                               const QDateTime& committerDate);

    // Three-way order of all reference lists: <0, 0 or >0.
    static int compare(const Reference& a, const Reference& b);
    // Stable ascending sort by compare().
    static void sort(QList<ReferencePtr>& references);

    friend bool operator==(const Reference& a, const Reference& b);

    static QDateTime epoch();

private:
    Sha sha_;
    QString fullReference_;
    QString name_;
    QDateTime committerDate_;
    qint64 committerTime_;
};

} // namespace krel
