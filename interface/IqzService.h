// IqzService: the one declaration of the film-resource service, input of soapcpp2.
// soapcpp2 generates from it the client proxy, the server skeleton and the (de)serialisers.
// Operation names and parameter names are the names that travel on the wire: keep them as written,
// letter case included. SOAP 1.1, RPC style, section-5 encoding.

//gsoap ns service name:        IqzService
//gsoap ns service namespace:   urn:qzServiceIntf-IqzService
//gsoap ns service style:       rpc
//gsoap ns service encoding:    encoded
//gsoap ns schema namespace:    urn:qzServiceIntf-IqzService
//gsoap ns service method-action: userReg "urn:qzServiceIntf-IqzService#userReg"
//gsoap ns service method-action: UserLogin "urn:qzServiceIntf-IqzService#UserLogin"
//gsoap ns service method-action: ChangePass "urn:qzServiceIntf-IqzService#ChangePass"
//gsoap ns service method-action: pubfile "urn:qzServiceIntf-IqzService#pubfile"
//gsoap ns service method-action: pubyoukufile "urn:qzServiceIntf-IqzService#pubyoukufile"
//gsoap ns service method-action: fileupdate "urn:qzServiceIntf-IqzService#fileupdate"
//gsoap ns service method-action: fileupdate2 "urn:qzServiceIntf-IqzService#fileupdate2"
//gsoap ns service method-action: search "urn:qzServiceIntf-IqzService#search"
//gsoap ns service method-action: search2 "urn:qzServiceIntf-IqzService#search2"
//gsoap ns service method-action: search3 "urn:qzServiceIntf-IqzService#search3"
//gsoap ns service method-action: getpublisher "urn:qzServiceIntf-IqzService#getpublisher"
//gsoap ns service method-action: getpublisher2 "urn:qzServiceIntf-IqzService#getpublisher2"
//gsoap ns service method-action: FileDel "urn:qzServiceIntf-IqzService#FileDel"
//gsoap ns service method-action: FileDel2 "urn:qzServiceIntf-IqzService#FileDel2"
//gsoap ns service method-action: filedel3 "urn:qzServiceIntf-IqzService#filedel3"
//gsoap ns service method-action: getversion "urn:qzServiceIntf-IqzService#getversion"
//gsoap ns service method-action: getplayurl "urn:qzServiceIntf-IqzService#getplayurl"
//gsoap ns service method-action: sendstr "urn:qzServiceIntf-IqzService#sendstr"
//gsoap ns service method-action: getsendstr "urn:qzServiceIntf-IqzService#getsendstr"
//gsoap ns service method-action: getsendstrfirst "urn:qzServiceIntf-IqzService#getsendstrfirst"
//gsoap ns service method-action: upstatus "urn:qzServiceIntf-IqzService#upstatus"
//gsoap ns service method-action: upstatus2 "urn:qzServiceIntf-IqzService#upstatus2"
//gsoap ns service method-action: pubkeyword "urn:qzServiceIntf-IqzService#pubkeyword"
//gsoap ns service method-action: getkeyword "urn:qzServiceIntf-IqzService#getkeyword"
//gsoap ns service method-action: delkeyword "urn:qzServiceIntf-IqzService#delkeyword"
//gsoap ns service method-action: jubao "urn:qzServiceIntf-IqzService#jubao"
//gsoap ns service method-action: pubView "urn:qzServiceIntf-IqzService#pubView"
//gsoap ns service method-action: getView "urn:qzServiceIntf-IqzService#getView"


int ns__userReg(std::string uName, std::string uPass, std::string safecode, std::string tjr, std::string &return_);
int ns__UserLogin(std::string uName, std::string uPass, std::string clientVer, std::string &return_);
int ns__ChangePass(std::string uName, std::string safecode, std::string NewPass, std::string &return_);
int ns__pubfile(std::string uName, std::string dytitle, std::string filename, std::string filesize,
                std::string filehash, std::string dyzhuyan, std::string playertype, std::string &return_);
int ns__pubyoukufile(std::string uName, std::string fileid, std::string filetitle, std::string dyzhuyan,
                     std::string playerType, std::string dytime, std::string &return_);
int ns__fileupdate(std::string idx, std::string uName, std::string uPass, std::string dytitle,
                   std::string filename, std::string filesize, std::string filehash, std::string dyzhuyan,
                   std::string playertype, std::string &return_);
int ns__fileupdate2(std::string idx, std::string uName, std::string uPass, std::string playertype,
                    std::string filetime, std::string fileid, std::string dyzhuyan, std::string filetitle,
                    std::string &return_);
int ns__search(std::string SKeyWord, std::string uName, std::string uPass, std::string &return_);
int ns__search2(std::string SKeyWord, std::string uName, std::string uPass, std::string &return_);
int ns__search3(std::string SKeyWord, std::string uName, std::string uPass, std::string &return_);
int ns__getpublisher(std::string uName, std::string uPass, std::string &return_);
int ns__getpublisher2(std::string uName, std::string uPass, std::string &return_);
int ns__FileDel(std::string idx, std::string uName, std::string uPass, std::string &return_);
int ns__FileDel2(std::string idx, std::string uName, std::string uPass, std::string &return_);
int ns__filedel3(std::string playtype, std::string playtype2, std::string vidorhash, std::string uName,
                 std::string uPass, std::string &return_);
int ns__getversion(std::string &return_);
int ns__getplayurl(std::string &return_);
int ns__sendstr(std::string uName, std::string str, std::string &return_);
int ns__getsendstr(int idx, std::string uName, std::string &return_);
int ns__getsendstrfirst(int idx, std::string uName, std::string &return_);
int ns__upstatus(std::string uName, std::string uPass, std::string randpass, std::string &return_);
int ns__upstatus2(std::string uName, std::string uPass, std::string randpass, std::string &return_);
int ns__pubkeyword(std::string uName, std::string keyword, std::string &return_);
int ns__getkeyword(std::string &return_);
int ns__delkeyword(std::string uName, std::string uPass, std::string keyword, std::string &return_);
int ns__jubao(std::string uName, std::string str, std::string &return_);
int ns__pubView(std::string uName, std::string dyname, std::string playurl, std::string playtype,
                std::string zhuyan, std::string &return_);
int ns__getView(std::string uName, std::string &return_);
