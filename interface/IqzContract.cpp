/*
 * Holds the operation table of the wire contract: each operation's name with its parameters in
 * wire order, every parameter text unless marked Integer. The table is built once, on the first
 * call to operations(), and kept for the life of the program. findOperation scans that same table,
 * so the pointers it returns stay valid throughout. soapAction builds the action string that goes
 * with an operation name.
 */
#include "IqzContract.h"

#include <string>

namespace qz::iqz {
namespace {

// Shorthand for integer parameters; only the idx parameters of getsendstr and getsendstrfirst use
// it, and every other Param takes the Text default.
constexpr ParamType Int = ParamType::Integer;

std::vector<Operation> buildOperations()
{
    // Parameter order in each entry is the order the values travel in, so it must match the
    // declaration's argument order (return_ excluded); reordering entries changes only the order
    // operations() lists them in.
    return {
        {"userReg", {{"uName"}, {"uPass"}, {"safecode"}, {"tjr"}}},
        {"UserLogin", {{"uName"}, {"uPass"}, {"clientVer"}}},
        {"ChangePass", {{"uName"}, {"safecode"}, {"NewPass"}}},
        {"pubfile", {{"uName"}, {"dytitle"}, {"filename"}, {"filesize"}, {"filehash"}, {"dyzhuyan"}, {"playertype"}}},
        {"pubyoukufile", {{"uName"}, {"fileid"}, {"filetitle"}, {"dyzhuyan"}, {"playerType"}, {"dytime"}}},
        {"fileupdate",
         {{"idx"},
          {"uName"},
          {"uPass"},
          {"dytitle"},
          {"filename"},
          {"filesize"},
          {"filehash"},
          {"dyzhuyan"},
          {"playertype"}}},
        {"fileupdate2",
         {{"idx"}, {"uName"}, {"uPass"}, {"playertype"}, {"filetime"}, {"fileid"}, {"dyzhuyan"}, {"filetitle"}}},
        {"search", {{"SKeyWord"}, {"uName"}, {"uPass"}}},
        {"search2", {{"SKeyWord"}, {"uName"}, {"uPass"}}},
        {"search3", {{"SKeyWord"}, {"uName"}, {"uPass"}}},
        {"getpublisher", {{"uName"}, {"uPass"}}},
        {"getpublisher2", {{"uName"}, {"uPass"}}},
        {"FileDel", {{"idx"}, {"uName"}, {"uPass"}}},
        {"FileDel2", {{"idx"}, {"uName"}, {"uPass"}}},
        {"filedel3", {{"playtype"}, {"playtype2"}, {"vidorhash"}, {"uName"}, {"uPass"}}},
        {"getversion", {}},
        {"getplayurl", {}},
        {"sendstr", {{"uName"}, {"str"}}},
        {"getsendstr", {{"idx", Int}, {"uName"}}},
        {"getsendstrfirst", {{"idx", Int}, {"uName"}}},
        {"upstatus", {{"uName"}, {"uPass"}, {"randpass"}}},
        {"upstatus2", {{"uName"}, {"uPass"}, {"randpass"}}},
        {"pubkeyword", {{"uName"}, {"keyword"}}},
        {"getkeyword", {}},
        {"delkeyword", {{"uName"}, {"uPass"}, {"keyword"}}},
        {"jubao", {{"uName"}, {"str"}}},
        {"pubView", {{"uName"}, {"dyname"}, {"playurl"}, {"playtype"}, {"zhuyan"}}},
        {"getView", {{"uName"}}},
    };
}

}  // namespace

const std::vector<Operation>& operations()
{
    // A function-local static is initialised once, even with concurrent first calls, and lives
    // until exit, which is what keeps findOperation's pointers valid.
    static const std::vector<Operation> table = buildOperations();
    return table;
}

const Operation* findOperation(std::string_view name)
{
    // A linear scan with an exact, case-sensitive compare returns the first match: "search2" is
    // found, "Search2" gives nullptr.
    for (const Operation& op : operations()) {
        if (op.name == name)
            return &op;
    }
    return nullptr;
}

std::string soapAction(std::string_view operation)
{
    // Example: soapAction("search2") gives "urn:qzServiceIntf-IqzService#search2", the same string
    // the declaration's method-action line names.
    std::string action(kNamespace);
    action += '#';
    action += operation;
    return action;
}

}  // namespace qz::iqz
