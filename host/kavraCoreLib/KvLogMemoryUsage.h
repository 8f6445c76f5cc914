#pragma once

class KvLogCategory;
class QString;

// Logs the resident memory of the process, as a trace message ending with the given text.
void KvLogMemoryUsage(const KvLogCategory& logger, const QString& text);
