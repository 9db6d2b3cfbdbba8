// The "Error" and "Message" boxes of the catalogue: a centred text above an OK button.
#pragma once

class TDialog;

// Each returns the box unexecuted, or null when it cannot be created.
TDialog* Error_Dialog(const char* Error_Message);
TDialog* Msg_Dialog(const char* Message);
