// The served service description against the one soapcpp2 writes from the IqzService
// declaration: the same operations in the same order, each with the same parts, soapAction,
// rpc style and section-5 encoding; and the names the client looks for.
#include "IqzContract.h"
#include "front/ServiceDescription.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// URIs the parser compares resolved element namespaces with, so any prefix bound to one of them is
// accepted. kSchema is matched against root namespace declarations, and kEncoding is the
// encodingStyle every soap:body must carry.
const QString kWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kSoap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");
const QString kSchema = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kEncoding = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");

// Drops everything up to and including the first colon, so "tns:IqzServiceBinding" gives
// "IqzServiceBinding". With no colon, indexOf returns -1 and mid(0) keeps the whole text.
QString localPart(const QString& qname)
{
    return qname.mid(qname.indexOf(QLatin1Char(':')) + 1);
}

// The three attributes of one soap:body. The defaulted == lets one QCOMPARE check all three at
// once.
struct Body {
    QString use, encodingStyle, ns;
    bool operator==(const Body&) const = default;
};

// One wsdl:operation of the binding. It holds the soapAction and style of its soap:operation and
// the soap:body of its input and of its output.
struct BindingOperation {
    QString name, soapAction, style;
    Body input, output;
};

// One wsdl:port. The binding is kept without its prefix so it can be compared with bindingName.
struct Port {
    QString name, binding, address;
};

// The parts of a WSDL 1.1 document that the contract is about.
struct Wsdl {
    QString targetNamespace;
    QStringList schemaPrefixes;               // prefixes bound to XML Schema at the root
    QMap<QString, QStringList> messageParts;  // message → "name:type" in order
    QString portTypeName;
    QStringList portTypeOperations;                           // in order
    QMap<QString, QPair<QString, QString>> portTypeMessages;  // operation → input, output message
    QString bindingName, bindingType, bindingStyle, bindingTransport;
    QList<BindingOperation> bindingOperations;
    QMap<QString, QList<Port>> services;

    static Wsdl parse(const QByteArray& document);
};

// Reads the document once, as a stream of start and end tags. The current message, portType
// operation, binding operation, service and port are kept as context that a start tag sets and the
// matching end tag clears. Each branch records an element only inside the context it checks, and
// elements of other namespaces, such as schema types, match no branch.
Wsdl Wsdl::parse(const QByteArray& document)
{
    Wsdl w;
    QXmlStreamReader xml(document);
    QString message, portTypeOp, service;
    // Each points at the element just appended to its list, so later soap elements can fill it in.
    // It is reset to null at the end tag of its operation or port.
    BindingOperation* bindingOp = nullptr;
    bool inInput = false, inOutput = false, inPortType = false, inBinding = false;
    Port* port = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        const QString ns = xml.namespaceUri().toString();
        const QString name = xml.name().toString();
        // Reads an unprefixed attribute by local name; a missing attribute gives an empty string.
        const auto attr = [&](const char* a) { return xml.attributes().value(QLatin1String(a)).toString(); };
        if (xml.isStartElement()) {
            if (ns == kWsdl && name == QLatin1String("definitions")) {
                w.targetNamespace = attr("targetNamespace");
                // Only declarations on the root element are collected. A schema prefix declared on
                // an inner element is therefore not in schemaPrefixes, and withSchemaTypes rejects
                // parts typed with it.
                for (const QXmlStreamNamespaceDeclaration& d : xml.namespaceDeclarations()) {
                    if (d.namespaceUri() == kSchema)
                        w.schemaPrefixes << d.prefix().toString();
                }
            } else if (ns == kWsdl && name == QLatin1String("message")) {
                message = attr("name");
                // operator[] inserts an empty list, so a message without parts still shows up as a
                // key.
                w.messageParts[message];
            } else if (ns == kWsdl && name == QLatin1String("part") && !message.isEmpty()) {
                // The type keeps its prefix here, e.g. "uName:xsd:string"; withSchemaTypes
                // resolves it later.
                w.messageParts[message] << attr("name") + QLatin1Char(':') + attr("type");
            } else if (ns == kWsdl && name == QLatin1String("portType")) {
                inPortType = true;
                w.portTypeName = attr("name");
            } else if (ns == kWsdl && name == QLatin1String("binding")) {
                inBinding = true;
                w.bindingName = attr("name");
                // The binding's type names the portType by QName. Keeping only the local part lets
                // namesTheClientLooksFor compare it with portTypeName.
                w.bindingType = localPart(attr("type"));
            } else if (ns == kWsdl && name == QLatin1String("operation") && inPortType) {
                portTypeOp = attr("name");
                w.portTypeOperations << portTypeOp;
            } else if (ns == kWsdl && name == QLatin1String("operation") && inBinding) {
                // Starts with empty soapAction, style and bodies; the soap:operation and soap:body
                // elements inside it fill them in.
                w.bindingOperations.append({attr("name"), {}, {}, {}, {}});
                bindingOp = &w.bindingOperations.last();
            } else if (ns == kWsdl && (name == QLatin1String("input") || name == QLatin1String("output"))) {
                // Under a portType, input and output name the messages. Under a binding, they only
                // choose which Body the next soap:body fills.
                inInput = name == QLatin1String("input");
                inOutput = !inInput;
                if (inPortType && !portTypeOp.isEmpty()) {
                    // operator[] creates an empty pair on first use, because input and output each
                    // arrive in their own element and fill one side.
                    auto& pair = w.portTypeMessages[portTypeOp];
                    (inInput ? pair.first : pair.second) = localPart(attr("message"));
                }
            } else if (ns == kSoap && name == QLatin1String("binding")) {
                // soap:binding carries the style and transport for the whole binding.
                w.bindingStyle = attr("style");
                w.bindingTransport = attr("transport");
            } else if (ns == kSoap && name == QLatin1String("operation") && bindingOp) {
                bindingOp->soapAction = attr("soapAction");
                bindingOp->style = attr("style");
            } else if (ns == kSoap && name == QLatin1String("body") && bindingOp) {
                // Any soap:body not inside an input is written to the output side.
                Body& body = inInput ? bindingOp->input : bindingOp->output;
                body = {attr("use"), attr("encodingStyle"), attr("namespace")};
            } else if (ns == kWsdl && name == QLatin1String("service")) {
                service = attr("name");
                w.services[service];
            } else if (ns == kWsdl && name == QLatin1String("port") && !service.isEmpty()) {
                // The binding is stored without its prefix so it can be compared with bindingName.
                w.services[service].append({attr("name"), localPart(attr("binding")), {}});
                port = &w.services[service].last();
            } else if (ns == kSoap && name == QLatin1String("address") && port) {
                port->address = attr("location");
            }
        } else if (xml.isEndElement() && ns == kWsdl) {
            // End tags count only in the WSDL namespace, and each one undoes a start branch above.
            // Ending an operation clears both kinds of operation context, since only one of them
            // is set at a time.
            if (name == QLatin1String("message"))
                message.clear();
            else if (name == QLatin1String("portType"))
                inPortType = false;
            else if (name == QLatin1String("binding"))
                inBinding = false;
            else if (name == QLatin1String("operation"))
                portTypeOp.clear(), bindingOp = nullptr;
            else if (name == QLatin1String("input") || name == QLatin1String("output"))
                inInput = inOutput = false;
            else if (name == QLatin1String("service"))
                service.clear();
            else if (name == QLatin1String("port"))
                port = nullptr;
        }
    }
    // A read error ends the loop and only warns. The fields gathered so far are returned, so the
    // comparisons in the tests show what is missing.
    if (xml.hasError())
        qWarning() << "WSDL not readable:" << xml.errorString();
    Q_UNUSED(inOutput);
    return w;
}

// "uName:xsd:string" → "uName:string", after checking the prefix means XML Schema.
QStringList withSchemaTypes(const QStringList& parts, const QStringList& schemaPrefixes)
{
    // Either every part is converted, or the result is one error text.
    QStringList out;
    for (const QString& part : parts) {
        // section(':', 1) keeps everything after the first colon, so "uName:xsd:string" gives the
        // type "xsd:string". Its first section, "xsd", must be one of the root's schema prefixes.
        const QString type = part.section(QLatin1Char(':'), 1);
        if (!schemaPrefixes.contains(type.section(QLatin1Char(':'), 0, 0)))
            return {QStringLiteral("type outside XML Schema: ") + part};
        // "uName:xsd:string" becomes "uName:string", so two documents that bind XML Schema to
        // different prefixes compare equal.
        out << part.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':') + localPart(type);
    }
    return out;
}

// The reference description, read from the path built into the test. An unreadable file ends the
// run with qFatal, instead of every case comparing against an empty Wsdl.
Wsdl declared()
{
    QFile file(QStringLiteral(QZ_IQZ_GENERATED_WSDL));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", QZ_IQZ_GENERATED_WSDL);
    return Wsdl::parse(file.readAll());
}

// The description the server renders, given the endpoint that namesTheClientLooksFor expects to
// find in the port's address.
Wsdl served()
{
    return Wsdl::parse(QByteArray::fromStdString(
        qz::server::ServiceDescription().render("http://host:8099/qzService.dll/soap/IqzService")));
}

}  // namespace

// operation() runs once per entry of qz::iqz::operations(). The other slots check the documents as
// a whole.
class TestServiceDescriptionContract : public QObject {
    Q_OBJECT

private slots:
    void operationsInDeclarationOrder();
    void operation_data();
    void operation();
    void namesTheClientLooksFor();
};

// Three lists must match the declared portType order: the served portType, the served binding and
// the operation table qz::iqz::operations().
void TestServiceDescriptionContract::operationsInDeclarationOrder()
{
    const Wsdl d = declared();
    const Wsdl s = served();
    // Pins the declared count, so an empty or short reference file fails here rather than matching
    // an equally short served list.
    QCOMPARE(d.portTypeOperations.size(), 28);
    QCOMPARE(s.portTypeOperations, d.portTypeOperations);
    QStringList bindingOrder;
    for (const BindingOperation& op : s.bindingOperations)
        bindingOrder << op.name;
    QCOMPARE(bindingOrder, d.portTypeOperations);
    QStringList table;
    for (const qz::iqz::Operation& op : qz::iqz::operations())
        table << QString::fromUtf8(op.name.data(), qsizetype(op.name.size()));
    QCOMPARE(table, d.portTypeOperations);
    QCOMPARE(s.targetNamespace, d.targetNamespace);
    QCOMPARE(s.targetNamespace, QStringLiteral("urn:qzServiceIntf-IqzService"));
}

void TestServiceDescriptionContract::operation_data()
{
    QTest::addColumn<QString>("name");
    // Each row is tagged with the operation's name, so a failure report names the operation.
    for (const qz::iqz::Operation& op : qz::iqz::operations())
        QTest::newRow(op.name.data()) << QString::fromUtf8(op.name.data(), qsizetype(op.name.size()));
}

void TestServiceDescriptionContract::operation()
{
    // Both documents are parsed again for every row.
    QFETCH(QString, name);
    const Wsdl d = declared();
    const Wsdl s = served();

    // Messages: the same parts in the same order with the same types.
    const auto dMessages = d.portTypeMessages.value(name);
    const auto sMessages = s.portTypeMessages.value(name);
    // value() gives an empty pair for an unknown operation. Equality here therefore also needs
    // operationsInDeclarationOrder, which ties the table names to the declared list.
    QCOMPARE(sMessages, dMessages);
    // Input parts must agree name by name and type by type after prefix resolution. An operation
    // without parameters gives two empty lists, which compare equal.
    QCOMPARE(withSchemaTypes(s.messageParts.value(sMessages.first), s.schemaPrefixes),
             withSchemaTypes(d.messageParts.value(dMessages.first), d.schemaPrefixes));
    // Each response has exactly one part, return of XML Schema string. Each side is checked
    // against that directly, not only against the other.
    QCOMPARE(withSchemaTypes(s.messageParts.value(sMessages.second), s.schemaPrefixes),
             QStringList{QStringLiteral("return:string")});
    QCOMPARE(withSchemaTypes(d.messageParts.value(dMessages.second), d.schemaPrefixes),
             QStringList{QStringLiteral("return:string")});

    // Binding: the exact soapAction, rpc style, section-5 encoding in the service's namespace.
    auto find = [&](const Wsdl& w) {
        // Linear search by name. A name that is not found gives a default BindingOperation with
        // empty fields, which then fails the soapAction check.
        for (const BindingOperation& op : w.bindingOperations) {
            if (op.name == name)
                return op;
        }
        return BindingOperation{};
    };
    const BindingOperation dOp = find(d);
    const BindingOperation sOp = find(s);
    // The action is the service namespace, a '#' and the operation name, and the served one must
    // match exactly.
    QCOMPARE(sOp.soapAction, QStringLiteral("urn:qzServiceIntf-IqzService#") + name);
    QCOMPARE(dOp.soapAction, sOp.soapAction);
    QCOMPARE(sOp.style, QStringLiteral("rpc"));
    QCOMPARE(dOp.style, sOp.style);
    // The one body every input and output on both sides must carry: encoded use, the SOAP encoding
    // style and the service namespace.
    const Body encoded{QStringLiteral("encoded"), kEncoding, QStringLiteral("urn:qzServiceIntf-IqzService")};
    QCOMPARE(sOp.input, encoded);
    QCOMPARE(sOp.output, encoded);
    QCOMPARE(dOp.input, encoded);
    QCOMPARE(dOp.output, encoded);
}

void TestServiceDescriptionContract::namesTheClientLooksFor()
{
    const Wsdl s = served();
    // Exactly one service, with exactly this name.
    QCOMPARE(s.services.keys(), QStringList{QStringLiteral("IqzServiceservice")});
    const QList<Port> ports = s.services.value(QStringLiteral("IqzServiceservice"));
    QCOMPARE(ports.size(), 1);
    QCOMPARE(ports[0].name, QStringLiteral("IqzServicePort"));
    QCOMPARE(ports[0].address, QStringLiteral("http://host:8099/qzService.dll/soap/IqzService"));
    // Closes the chain from port to binding to portType: the port's binding, prefix dropped, names
    // the binding, and the binding's type names the portType.
    QCOMPARE(ports[0].binding, s.bindingName);
    QCOMPARE(s.bindingType, s.portTypeName);
    QCOMPARE(s.bindingStyle, QStringLiteral("rpc"));
    QCOMPARE(s.bindingTransport, QStringLiteral("http://schemas.xmlsoap.org/soap/http"));
}

// Runs the slots with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestServiceDescriptionContract)
#include "TestServiceDescriptionContract.moc"
