#pragma once
// The run's window set and shared state. Every window is created once at start and lives until
// the end; windows reach each other through this registry, as the entry fills it in order.
namespace qz {

class ClientState;

class TForm1;
class TForm2;
class TForm4;
class TForm5;
class TForm6;
class TForm8;
class TForm9;
class TForm10;
class TForm11;
class TForm12;
class TForm13;
class TForm14;
class TForm15;
class TForm16;
class TForm17;
class TForm18;
class TForm19;

struct Windows {
    TForm1* form1 = nullptr;    // main window
    TForm2* form2 = nullptr;    // search results
    TForm4* form4 = nullptr;    // publish
    TForm5* form5 = nullptr;    // update a published resource
    TForm6* form6 = nullptr;    // chat board
    TForm8* form8 = nullptr;    // publish keyword
    TForm9* form9 = nullptr;    // report
    TForm10* form10 = nullptr;  // emoticons
    TForm11* form11 = nullptr;  // promoter page
    TForm12* form12 = nullptr;  // disc bag
    TForm13* form13 = nullptr;  // web player
    TForm14* form14 = nullptr;  // search settings
    TForm15* form15 = nullptr;  // cloud films
    TForm16* form16 = nullptr;  // timed shutdown
    TForm17* form17 = nullptr;  // profile settings
    TForm18* form18 = nullptr;  // watch history
    TForm19* form19 = nullptr;  // player path
};

// The windows of this run (all null until the entry creates them).
Windows& windows();

// Who is signed in and which play-page hosts to use; one object for the run.
ClientState& clientState();

}  // namespace qz
