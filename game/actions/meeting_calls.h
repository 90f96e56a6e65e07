#pragma once
// The meeting object's receiver of reports and emergency calls: every client
// plays the intro. Until the meeting panel takes these messages over, the
// intro returns to play.

#include <string>

#include "engine/core/component.h"

class MeetingCalls : public engine::Component {
public:
    void DeadbodyRpcLocal(const std::string& reporter);
    void EmergencyMeetingRpcLocal(const std::string& caller);
    void Awake() override;
};
