// TProgInit, TProgram and TApplication: the root of the view tree and its event loop.
#pragma once

#include "tv/group.h"

class TStatusLine;
class TMenuBar;
class TDeskTop;

// Holds the three factories with which TProgram builds its standard views.
class TProgInit {
public:
    TProgInit(TStatusLine* (*cStatusLine)(TRect), TMenuBar* (*cMenuBar)(TRect),
              TDeskTop* (*cDeskTop)(TRect));
    virtual ~TProgInit() = default;

protected:
    TStatusLine* (*createStatusLine)(TRect);
    TMenuBar* (*createMenuBar)(TRect);
    TDeskTop* (*createDeskTop)(TRect);
};

class TProgram : public TGroup, public virtual TProgInit {
public:
    TProgram();
    ~TProgram() override;
    void shutDown() override;

    void getEvent(TEvent& event) override;
    void putEvent(TEvent& event) override;
    void handleEvent(TEvent& event) override;
    virtual void idle();
    virtual void outOfMemory();
    virtual void run();
    // Refuses (and destroys) a null view or one that is not valid(cmValid), such as a view
    // whose buffer could not be allocated; otherwise returns the view.
    TView* validView(TView* p);
    // Called in the event loop when the terminal asked the program to stop (SIGHUP,
    // SIGTERM). The default restores the terminal and ends the process.
    virtual void stopRequested(int signal);

    static TStatusLine* initStatusLine(TRect r);
    static TMenuBar* initMenuBar(TRect r);
    static TDeskTop* initDeskTop(TRect r);

    static TProgram* application;
    static TStatusLine* statusLine;
    static TMenuBar* menuBar;
    static TDeskTop* deskTop;

private:
    void adaptToScreenSize();
    // Keeps the press of a held mouse button (evNothing when none is held), which repeats as
    // evMouseAuto while no other input comes.
    void noteMouse(const TEvent& event);
    TEvent pending;
    TEvent held;
    int autoWaitMs = 0;
};

class TApplication : public TProgram {
public:
    TApplication();
    ~TApplication() override;
};
