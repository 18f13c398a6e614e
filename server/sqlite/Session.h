#pragma once
#include "server/DateFormat.h"

#include <QString>
#include <QList>
#include <optional>

namespace server {

// One inconsistency of an accounting posting, as the server records it.
struct Inconsistency {
    double company = 0;
    double date = 0; // days since 30/12/1899
    QString key;
    QString kind;
    QString document;
    QString description;
};

// The state of one server session: who is connected and what the session has set.
struct Session {
    QString user;                 // upper case
    std::optional<double> company; // the current company; none until set
    NlsSettings nls = NlsSettings::oracleDefault();
    QString enabledRole;
    double clockOffsetHours = 0;  // the server's clock runs this many hours from the local one
    QList<Inconsistency> failedPosting;  // inconsistencies of the session's last failed posting

    // The server's current date and time, in days since 30/12/1899.
    double now() const;
};

} // namespace server
