#!/usr/bin/python3
# Writes a self-signed certificate for 127.0.0.1 and its key, for the tests' local TLS
# servers: make_test_cert.py CERT KEY. The certificate is its own authority, so a client that
# trusts the file accepts the server under its address.
import sys

from OpenSSL import crypto

key = crypto.PKey()
key.generate_key(crypto.TYPE_RSA, 2048)
cert = crypto.X509()
cert.set_version(2)
cert.get_subject().CN = "127.0.0.1"
cert.set_serial_number(1)
cert.gmtime_adj_notBefore(-3600)
cert.gmtime_adj_notAfter(24 * 3600)
cert.set_issuer(cert.get_subject())
cert.set_pubkey(key)
cert.add_extensions([
    crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
    crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
])
cert.sign(key, "sha256")
with open(sys.argv[1], "wb") as f:
    f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
with open(sys.argv[2], "wb") as f:
    f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
