// The hot letter of a control's title: the character after its first tilde.
#pragma once

// Upper-cased; 0 when the text has no tilde.
char hotKey(const char* s);
