#pragma once
// The runner bot's brain: claim the first free block, fetch it, carry it to
// the drop-off; claims keep two bots off the same block.

#include "game/modes/find_blocks/agent_behaviour.h"

class Block;

class FindBlocksPlayerAgentBehaviour : public AgentBehaviour {
public:
    Block* m_ReservedBlock = nullptr;
    Block* ReservedBlock() const { return m_ReservedBlock; }

protected:
    void Execute() override;
    void OnKilled() override;

private:
    void Release();
};
