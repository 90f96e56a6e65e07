#pragma once
// Per-match tunables and per-imposter-count bot tuning. The defaults are the
// records' own initial values; designer data overrides them field by field.

#include <optional>

/// Match settings record; one per mode family in the game data.
struct GameSetting {
    float speedmultiple = 1;
    float DisscussionTime = 10;
    float DoorLockTime = 20;
    float VotingTime = 30;
    float EmergencyCooldown = 15;
    float SabotageCooldown = 15;
    float KillCoolDown = 30;
    float TaskMultiplier = 2.5f;

    bool operator==(const GameSetting&) const = default;
};

/// Bot tuning for one imposter count (entry k of the list serves k + 1 imposters).
struct OfflineAiSet {
    int AiTaskSubmitRatio = 5;
    int AiKillRatio = 5;
    float KillCoolDown = 30;

    bool operator==(const OfflineAiSet&) const = default;
};

/// The six values a room publishes and a joining client copies into its record.
/// Absent values leave the record as it is.
struct PublishedSettings {
    std::optional<float> speedmultiple;
    std::optional<float> DisscussionTime;
    std::optional<float> VotingTime;
    std::optional<float> EmergencyCooldown;
    std::optional<float> KillCoolDown;
    std::optional<float> SabotageCooldown;

    static PublishedSettings From(const GameSetting& s) {
        return {s.speedmultiple, s.DisscussionTime, s.VotingTime,
                s.EmergencyCooldown, s.KillCoolDown, s.SabotageCooldown};
    }
};
