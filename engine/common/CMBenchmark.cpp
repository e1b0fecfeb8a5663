#include "CMBenchmark.h"

#include "CommonResult.h"

#include <algorithm>

namespace {

constexpr uint32_t kModeOff = 1;
constexpr uint32_t kModeFactor = 4;

/// Longer durations can only come from a clock that went backwards.
constexpr uint32_t kImpossibleDuration = 0xBAD0BAD0;

void record(CMBenchmark::Item& item, uint32_t duration, uint32_t amount) {
    if (duration < item.shortest.elapsed)
        item.shortest = {duration, item.total.amount};
    if (duration > item.longest.elapsed)
        item.longest = {duration, item.total.amount};

    item.total.elapsed += duration;
    if (item.total.elapsed < duration)
        ++item.total.wraps;
    item.total.amount += amount;
    if (item.total.amount < amount)
        item.total.wraps = ++item.amountWraps;
}

} // namespace

CMBenchmark::Scope::Scope(CMBenchmark& table, uint32_t id, uint32_t amount)
    : m_table(table.IsEnabled() ? &table : nullptr), m_id(id), m_amount(amount) {
    if (m_table)
        m_table->BeginItem(m_id);
}

CMBenchmark::Scope::~Scope() {
    if (m_table)
        m_table->EndItem(m_id, m_amount);
}

CMBenchmark::CMBenchmark(PlatTimeSource highResTime) : m_now(std::move(highResTime)) {}

const CMBenchmark::Item* CMBenchmark::AddItem(uint32_t id) {
    const std::lock_guard lock(m_mutex);
    return claim(id);
}

const CMBenchmark::Item* CMBenchmark::FindItem(uint32_t id, size_t* index) const {
    const std::lock_guard lock(m_mutex);
    const size_t found = indexOf(id);
    if (index)
        *index = found;
    return found < kMaxItems ? &m_items[found] : nullptr;
}

int CMBenchmark::BeginItem(uint32_t id) {
    const std::lock_guard lock(m_mutex);
    const size_t index = indexOf(id);
    Item* item = index < kMaxItems ? &m_items[index] : claim(id);
    if (!item)
        return kCommonNoMemory;
    item->startTime = m_now();
    return kCommonOk;
}

int CMBenchmark::EndItem(uint32_t id, uint32_t amount) {
    const uint32_t now = m_now();
    const std::lock_guard lock(m_mutex);
    const size_t index = indexOf(id);
    if (index == kMaxItems)
        return kCommonBadArgument;
    Item& item = m_items[index];
    const uint32_t duration = now - item.startTime;
    if (item.startTime != 0 && duration < kImpossibleDuration) {
        record(item, duration, amount);
        item.startTime = 0;
    }
    return kCommonOk;
}

int CMBenchmark::GetItemResult(uint32_t id, Which which, Result* result) const {
    const std::lock_guard lock(m_mutex);
    const size_t index = indexOf(id);
    if (!result || index == kMaxItems)
        return kCommonBadArgument;
    const Item& item = m_items[index];
    *result = which == Which::Shortest ? item.shortest : which == Which::Longest ? item.longest : item.total;
    return kCommonOk;
}

void CMBenchmark::Reset() {
    const std::lock_guard lock(m_mutex);
    m_items.fill({});
}

void CMBenchmark::SetConfig(const Config* config) {
    if (!config)
        return;
    const std::lock_guard lock(m_mutex);
    m_config = *config;
    if (m_config.mode == kModeFactor)
        m_items.fill({});
}

bool CMBenchmark::IsEnabled() const {
    const std::lock_guard lock(m_mutex);
    return m_config.mode != kModeOff && m_config.mode <= kModeFactor;
}

bool CMBenchmark::IsFactorMode() const {
    const std::lock_guard lock(m_mutex);
    return m_config.mode == kModeFactor && m_config.factor != 0;
}

size_t CMBenchmark::indexOf(uint32_t id) const {
    return std::ranges::find(m_items, id, &Item::id) - m_items.begin();
}

CMBenchmark::Item* CMBenchmark::claim(uint32_t id) {
    const size_t index = indexOf(kFreeId);
    if (index == kMaxItems)
        return nullptr;
    m_items[index] = {};
    m_items[index].id = id;
    return &m_items[index];
}
