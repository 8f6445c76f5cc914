#pragma once

#include <QStringList>

// Version, version date, revision, build date, build revision, source path.
Q_DECL_EXPORT const QStringList& KvpFacetGridVersionInfo();
// Pairs of a library's source path and the revision it was built against.
Q_DECL_EXPORT const QStringList& KvpFacetGridRevisionDependencies();
