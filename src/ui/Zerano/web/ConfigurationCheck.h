#pragma once

#include <QString>

/// What in the program's own files keeps it from signing in to the service, in words for the user: a host table
/// that is missing or partial, keys that are missing, or a service certificate that the last request refused (most
/// often for want of bundle/certificate.crt). Empty when nothing is known to. GUI thread.
QString ConfigurationProblem();
