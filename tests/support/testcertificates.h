// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace scrivo::test
{

// A certificate authority and a server certificate it signed, made at run
// time (P-256 keys, valid from an hour ago for two days). The server
// certificate names 127.0.0.1 and localhost. Everything is PEM.
struct TestCertificates {
    QByteArray caCertificate;
    QByteArray serverCertificate;
    QByteArray serverKey;
};

// A fresh authority and server certificate; a second call gives an unrelated
// authority.
TestCertificates makeTestCertificates();

} // namespace scrivo::test
