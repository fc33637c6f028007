-- A small demo company.

INSERT INTO CEG (KOD, MIKORTOL, NEV, IRSZ, VAROS, UTCA, ADOSZAM, TELEPHELY, RAKTAR)
VALUES ('MINTA', '2020.01.01', 'Minta Kereskedelmi Kft.', '1111', 'Budapest', 'Fő utca 1.',
        '12345676-2-41', '01', '1');

INSERT INTO SZ_THELY (KOD, NEV, AKTIV) VALUES ('01', 'Központ', 'I');
INSERT INTO SZ_THELY (KOD, NEV, AKTIV) VALUES ('02', 'Győri telephely', 'I');

INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY, AKTIV) VALUES ('1', 'Főraktár', '01', 'I');
INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY, AKTIV) VALUES ('2', 'Győri raktár', '02', 'I');
