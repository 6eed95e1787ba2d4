#pragma once
// PlayerProfile: the signed-in account. Its Id also names the account's wallet on the device.

#include <cstdint>
#include <string>

namespace Korvessa::Services {

class PlayerProfile {
public:
    PlayerProfile(std::string id, std::string displayName, bool isGuest, std::string playerId, int32_t avatar,
                  int64_t photo)
        : id_(std::move(id)),
          displayName_(std::move(displayName)),
          isGuest_(isGuest),
          playerId_(std::move(playerId)),
          avatar_(avatar),
          photo_(photo) {}

    // "srv-<server id>", "local-<normalised name>" or "guest-<32 hex digits>".
    const std::string& Id() const { return id_; }
    const std::string& DisplayName() const { return displayName_; }
    bool IsGuest() const { return isGuest_; }
    // The server's public player id; empty for local accounts and guests.
    const std::string& PlayerId() const { return playerId_; }
    int32_t Avatar() const { return avatar_; }
    void SetAvatar(int32_t avatar) { avatar_ = avatar; }
    // Version of the uploaded avatar photo; 0 when there is none.
    int64_t Photo() const { return photo_; }
    void SetPhoto(int64_t photo) { photo_ = photo; }

private:
    std::string id_;
    std::string displayName_;
    bool isGuest_;
    std::string playerId_;
    int32_t avatar_;
    int64_t photo_;
};

}  // namespace Korvessa::Services
