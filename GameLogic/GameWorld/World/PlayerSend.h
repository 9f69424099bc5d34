#pragma once

// Sends a buffer to the client of the player at that pool index (routing kind 1, send flag 0).
void PlayerSendDataToClient(int playerIndex, const char* buffer, int length);
