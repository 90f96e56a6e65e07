/*
 * Turns the two meeting messages into intros on the local InputManager, with Awake registering a
 * receiver for each; if no manager exists, the call is only logged. Repeated messages during an
 * intro are dropped by the manager's mepressed flag.
 */
#include "game/actions/meeting_calls.h"

#include "game/actions/input_manager.h"
#include "game/match/messages.h"
#include "game/match/my_pv.h"

void MeetingCalls::Awake() {
    ReceiveMessage(*this, Msg::DeadbodyRpc, &MeetingCalls::DeadbodyRpcLocal);
    ReceiveMessage(*this, Msg::EmergencyMeetingRpc, &MeetingCalls::EmergencyMeetingRpcLocal);
}

void MeetingCalls::DeadbodyRpcLocal(const std::string& reporter) {
    engine::log::Info("{} reported a body", reporter);
    if (InputManager* im = InputManager::manager()) im->DeadBodyReported();
}

void MeetingCalls::EmergencyMeetingRpcLocal(const std::string& caller) {
    engine::log::Info("{} called an emergency meeting", caller);
    if (InputManager* im = InputManager::manager()) im->EmergencyMeeting();
}
