#pragma once

// Hands the window actions that open windows and sheets (open, new repository, repository
// settings, statistics, treemap, bisect) to their commands.
void installWindowCommands();
