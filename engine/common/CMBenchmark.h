#pragma once

#include "engine/platform/PlatTime.h"

#include <array>
#include <cstdint>
#include <mutex>

/// Times repeated steps of the engine, in units of 1/10000 second, for up to 20
/// ids. Any thread.
class CMBenchmark {
public:
    static constexpr size_t kMaxItems = 20;
    static constexpr uint32_t kFreeId = 0xFFFFFFFF;

    struct Config {
        uint32_t mode = 0;
        float factor = 0;
    };

    enum class Which { Total = 0, Shortest = 1, Longest = 2 };

    struct Result {
        uint32_t elapsed = 0;
        uint32_t amount = 0; ///< the sum of all amounts; for an extreme, of those before it
        uint32_t wraps = 0;  ///< how often a total has passed 32 bits
        bool operator==(const Result&) const = default;
    };

    struct Item {
        uint32_t id = kFreeId;
        uint32_t startTime = 0; ///< 0 while no measurement runs
        uint32_t amountWraps = 0;
        Result total;
        Result shortest{.elapsed = 0xFFFFFFFF};
        Result longest;
    };

    /// Measures one step for as long as it lives, if the table is enabled.
    class Scope {
    public:
        Scope(CMBenchmark& table, uint32_t id, uint32_t amount = 1);
        Scope(const Scope&) = delete;
        ~Scope();
        void setAmount(uint32_t amount) { m_amount = amount; }

    private:
        CMBenchmark* m_table;
        uint32_t m_id;
        uint32_t m_amount;
    };

    explicit CMBenchmark(PlatTimeSource highResTime = PlatGetHighResTime);

    /// Null when the table is full.
    const Item* AddItem(uint32_t id);
    /// Null when absent; `index` is then kMaxItems.
    const Item* FindItem(uint32_t id, size_t* index = nullptr) const;

    /// 0, or 3 when the id is new and the table full.
    int BeginItem(uint32_t id);
    /// 0, or 2 for an unknown id.
    int EndItem(uint32_t id, uint32_t amount);
    int GetItemResult(uint32_t id, Which which, Result* result) const;
    void Reset();

    /// Null is ignored. Mode 4 also clears the items.
    void SetConfig(const Config* config);
    bool IsEnabled() const;
    bool IsFactorMode() const;

private:
    size_t indexOf(uint32_t id) const;
    Item* claim(uint32_t id);

    const PlatTimeSource m_now;
    mutable std::mutex m_mutex;
    Config m_config;
    std::array<Item, kMaxItems> m_items;
};
