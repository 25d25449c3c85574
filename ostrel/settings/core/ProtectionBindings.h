#pragma once

#include "ostrel/settings/core/SettingPages.h"

namespace ostrel {

// The six protection pages as setting-page tables: each editable page and its read-only twin
// (the cells' viewIds), laid out as group boxes of lines and columns.

constexpr int kProtectionPageCount = 6;
constexpr int kOthersRadioId = 1844;

// page 1 to 6
const SettingPageData& ProtectionPage(int page);

} // namespace ostrel
