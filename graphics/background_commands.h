// background_commands.h - the background and screen-update commands.
#pragma once

// Loads the picture `tag` into BgSurface as bg shows it: a picture of another
// size than the screen is centred on black at the screen's size.
void LoadBackgroundPicture(const char* tag);

void Cmd_bg();
void Cmd_bgalia();
void Cmd_noteraseman();
void Cmd_getbgname();
void Cmd_print();
void Cmd_repaint();
