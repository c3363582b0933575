// Start at login and restart through the system service manager: the launch-agent
// file in the user's LaunchAgents folder, and the service tool's two commands.
#pragma once

#include <string>

namespace orvessa {

// Whether the agent file exists (not whether it is valid or loaded).
bool loginEnabled();
// Writes the agent file, then loads it with the service tool and waits for the tool.
// Nothing is reported: a missing LaunchAgents folder simply leaves no file.
void installLoginAgent();
// Deletes what is at the agent path, whatever it is (a folder with its content too);
// the loaded job stays until the user logs out.
void removeLoginAgent();
// Asks the service manager to kill the agent's job and start it again; returns at once.
void relaunchApp();

// The agent file's text for an executable path and a log folder.
std::string agentFileText(const std::string& executable, const std::string& logFolder);

}  // namespace orvessa
